#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace engine {

// Save files: one compact UTF-8 JSON file per key, at "{folder}/{key}" with no extension; the
// folder is created on the first save. A key is a single file name: empty keys, ".", and keys
// holding '/', '\\', ".." or NUL are refused with a logged error, so no key reaches outside the
// folder. Writes are atomic. Reading accepts a leading UTF-8 byte-order mark. A file that cannot
// be read or parsed is copied aside to "{key}.corrupt" (logged as an error) before any later save
// can replace it. An empty folder keeps the files in memory (engines without a data folder).
class SaveStore {
public:
    explicit SaveStore(std::filesystem::path folder);

    // The running engine's save files.
    static SaveStore& Current();

    // False (logged) when the key is refused or the write failed; the old file is then intact.
    bool Save(std::string_view key, const Json& value);
    // The same, keeping the file it replaces as `backup` when `worthKeeping` accepts it (see
    // WriteFileAtomically); in-memory stores keep no backups.
    bool Save(std::string_view key, const Json& value, const std::filesystem::path& backup,
              std::function<bool(std::string_view)> worthKeeping);
    // The saved value; nullopt when the key is refused, the file is missing (a warning) or
    // corrupt (an error, the file kept aside). Exists tells a missing file from a corrupt one.
    std::optional<Json> Load(std::string_view key) const;
    bool Exists(std::string_view key) const;
    // Removes the file; true when there is none afterwards.
    bool Delete(std::string_view key);

    static bool IsValidKey(std::string_view key);
    const std::filesystem::path& Folder() const { return _folder; }
    // Where the key's file lives (empty for refused keys and in-memory stores).
    std::filesystem::path PathOf(std::string_view key) const;

private:
    bool CheckKey(std::string_view key, std::string_view operation) const;

    std::filesystem::path _folder;
    mutable std::mutex _memoryMutex;
    std::map<std::string, std::string, std::less<>> _memory;  // key → file text, without a folder
};

}  // namespace engine
