#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Every key the engine knows, by its layout-independent name (the key's place on a US keyboard).
#define ENGINE_KEYS(X)                                                                                       \
    X(None)                                                                                                  \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                                         \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                         \
    X(Digit0) X(Digit1) X(Digit2) X(Digit3) X(Digit4) X(Digit5) X(Digit6) X(Digit7) X(Digit8) X(Digit9)      \
    X(Space) X(Enter) X(Escape) X(Tab) X(Backspace) X(Delete) X(Insert) X(Home) X(End) X(PageUp) X(PageDown) \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                                       \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)                         \
    X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote) X(Comma)            \
    X(Period) X(Slash) X(Backquote)                                                                          \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)

enum class Key : int32_t {
#define ENGINE_KEY_ENUM(name) name,
    ENGINE_KEYS(ENGINE_KEY_ENUM)
#undef ENGINE_KEY_ENUM
    Count
};

inline constexpr size_t KeyCount = static_cast<size_t>(Key::Count);

// The key's name as written in scripts ("Digit3", "Escape", "W"); empty for values out of range.
std::string_view KeyName(Key key);
// The key with this name, ignoring case; none for unknown names and for "None".
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
