/*
 * Maps keys to their names and back through a table expanded from the same ENGINE_KEYS list as the
 * enum, so a key's value is its table index and the two cannot drift apart.
 */
#include "engine/Key.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, KeyCount> keyNames = {
#define ENGINE_KEY_NAME(name) #name,
    ENGINE_KEYS(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace

std::string_view KeyName(Key key) {
    // A negative value becomes a huge size_t, so the single comparison below rejects it too.
    auto i = static_cast<size_t>(key);
    return i < KeyCount ? keyNames[i] : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1 to pass over None.
    for (size_t i = 1; i < KeyCount; ++i)
        if (EqualsIgnoringCase(keyNames[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
