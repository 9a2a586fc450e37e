/*
 * Keeps int, float and string preferences in a map in memory and mirrors them to a JSON file. The
 * constructor loads the file, setters and deletions change the map and mark it dirty, and Save,
 * also run by the destructor, writes the whole map back when it is dirty. One mutex guards the map
 * and the dirty flag in the getters, setters, deletions and Save. An empty path gives a store that
 * lives in memory alone.
 */
#include "engine/Preferences.h"

#include <limits>
#include <type_traits>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Json.h"

namespace engine {

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {
    if (!_file.empty()) LoadFile();
}

Preferences::~Preferences() { Save(); }

Preferences& Preferences::Current() { return Engine::Current().GetPreferences(); }

// Runs from the constructor and takes no lock. It fills the map directly instead of through Set,
// so loading does not mark the store dirty.
void Preferences::LoadFile() {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return;
    std::string reason, readError;
    std::optional<Json> root;
    if (auto text = ReadFile(_file, &readError)) {
        root = ParseJson(*text, &reason);
        if (root && !root->is_object()) {
            reason = "it does not hold a JSON object";
            root.reset();
        }
    }
    if (!root) {
        if (!readError.empty()) reason = "it cannot be read: " + readError;
        // Keep the bad file for inspection; the store starts over empty.
        std::string moveError;
        // When the move fails, the store is blocked: values can still be set and read, but Save
        // refuses to write them.
        std::optional<std::filesystem::path> aside = MoveAside(_file, &moveError);
        Console::Error("Preferences file " + _file.string() + " is unusable (" + reason + "); " +
                       (aside ? "kept as " + aside->string() : "it could not be moved aside: " + moveError) +
                       "; starting with empty preferences");
        // A file that stays in place is never written over.
        _blocked = !aside;
        return;
    }
    for (const auto& [key, value] : root->items()) {
        // The JSON form decides the stored type: 2 loads as int, 2.0 as float. An integer outside
        // the int range, such as 3000000000, falls through to the warning; a skipped key is not in
        // the map, so the next written file lacks it.
        if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max()) {
            _values[key] = value.get<int>();
        } else if (value.is_number_float()) {
            _values[key] = value.get<float>();
        } else if (value.is_string()) {
            _values[key] = value.get<std::string>();
        } else {
            Console::Warning("Preferences file " + _file.string() + ": key '" + key +
                             "' holds an unsupported value and was skipped");
        }
    }
}

template <class T>
T Preferences::Get(std::string_view key, T defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // No conversion between types: a key stored as int 5 yields the default when asked for as
    // float. The value is copied out while the lock is held.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const { return Get<int>(key, defaultValue); }
float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    return Get<std::string>(key, std::string(defaultValue));
}

void Preferences::Set(std::string_view key, Value value) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        // Rewriting an equal value leaves the store clean and spares a file write. Variant
        // equality includes the type, so replacing int 1 with float 1 counts as a change.
        if (it->second == value) return;
        it->second = std::move(value);
    }
    _dirty = true;
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    // Deleting an absent key changes nothing, so it must not cause a write.
    if (it == _values.end()) return;
    _values.erase(it);
    _dirty = true;
}

void Preferences::DeleteAll() {
    std::lock_guard lock(_mutex);
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

bool Preferences::Save() {
    // Held through the file write, so no change can slip in between building the JSON and clearing
    // the flag; other threads' calls wait meanwhile.
    std::lock_guard lock(_mutex);
    if (!_dirty) return true;
    if (_file.empty()) {
        // With no file there is nothing to write, and this counts as success.
        _dirty = false;
        return true;
    }
    if (_blocked) {
        Console::Error("Preferences are not saved over the unusable " + _file.string() + ", which is kept for inspection");
        return false;
    }
    Json root = Json::object();
    for (const auto& [key, value] : _values) {
        // The init-capture gives the lambda its own name for key, since capturing a structured
        // binding directly is not portable before C++20.
        std::visit([&, &k = key](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) root[k] = FloatToJson(v);
            else root[k] = v;
        }, value);
    }
    // A failed write leaves the dirty flag set, so the next Save tries again.
    if (!WriteFileAtomically(_file, DumpJson(root))) return false;
    _dirty = false;
    return true;
}

}  // namespace engine
