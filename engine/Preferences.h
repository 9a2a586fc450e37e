#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Key-value preferences: int, float and text values kept in one JSON object file (ints as JSON
// integers, floats as JSON numbers with a fraction, texts as strings). Values are typed: a key
// reads back only as the kind it was set with; GetFloat of an int key, or GetInt of a text key,
// answers the caller's default, and setting a key with another kind replaces the old value.
// The file is written atomically on Save, by the engine when the app pauses or quits, and by the
// destructor when something changed. A missing file is an empty store; a file that cannot be
// read or parsed is logged, moved aside to "<file>.corrupt" and the store starts empty.
// An empty path keeps everything in memory. Safe to use from any thread.
class Preferences {
public:
    // The engine's store, in its data folder.
    static constexpr const char* FileName = "preferences.json";

    explicit Preferences(std::filesystem::path file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The running engine's preferences.
    static Preferences& Current();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when something changed since the last write; false when that write failed
    // (the store stays dirty so a later Save tries again).
    bool Save();

    const std::filesystem::path& File() const { return _file; }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T> T Get(std::string_view key, T defaultValue) const;
    void Set(std::string_view key, Value value);
    void LoadFile();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
    bool _blocked = false;  // an unusable file that could not be moved aside
};

}  // namespace engine
