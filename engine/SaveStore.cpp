/*
 * Keeps each save as JSON text under a checked key, in a file when a folder was given and
 * otherwise in a mutex-guarded map; the empty folder is the switch that Save, Load, Exists and
 * Delete test. Save makes the text before choosing the place, and Load parses text from both
 * places the same way. On disk, Exists and Delete first wait for file writes, so they see the
 * result of earlier saves.
 */
#include "engine/SaveStore.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"

namespace engine {

SaveStore::SaveStore(std::filesystem::path folder) : _folder(std::move(folder)) {}

SaveStore& SaveStore::Current() { return Engine::Current().GetSaves(); }

bool SaveStore::IsValidKey(std::string_view key) {
    if (key.empty() || key == ".") return false;
    // Two dots are refused anywhere in the key, so "a..b" fails as well as "../a".
    if (key.find("..") != std::string_view::npos) return false;
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // there.
    return key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool SaveStore::CheckKey(std::string_view key, std::string_view operation) const {
    if (IsValidKey(key)) return true;
    Console::Error(std::string(operation) + " refused: '" + std::string(key) + "' is not a valid save key");
    return false;
}

std::filesystem::path SaveStore::PathOf(std::string_view key) const {
    if (_folder.empty() || !IsValidKey(key)) return {};
    return _folder / std::string(key);
}

bool SaveStore::Save(std::string_view key, const Json& value) { return Save(key, value, {}, {}); }

bool SaveStore::Save(std::string_view key, const Json& value, const std::filesystem::path& backup,
                     std::function<bool(std::string_view)> worthKeeping) {
    if (!CheckKey(key, "Save")) return false;
    std::string text = DumpJson(value);
    if (_folder.empty()) {
        std::lock_guard lock(_memoryMutex);
        _memory.insert_or_assign(std::string(key), std::move(text));
        return true;
    }
    return WriteFileAtomically(PathOf(key), text, backup, std::move(worthKeeping));
}

std::optional<Json> SaveStore::Load(std::string_view key) const {
    if (!CheckKey(key, "Load")) return std::nullopt;
    std::optional<std::string> text;
    if (_folder.empty()) {
        std::lock_guard lock(_memoryMutex);
        auto it = _memory.find(key);
        // The text is copied out under the lock, so parsing runs after the lock is released.
        if (it != _memory.end()) text = it->second;
    } else if (Exists(key)) {
        // Existence was checked first, so a failed read is an error here, while a missing file
        // falls through to the warning below.
        std::string why;
        text = ReadFile(PathOf(key), &why);
        if (!text) {
            Console::Error("Save file '" + std::string(key) + "' cannot be read (" + why + ")");
            return std::nullopt;
        }
    }
    if (!text) {
        Console::Warning("Save file '" + std::string(key) + "' does not exist; the default is used");
        return std::nullopt;
    }
    std::string reason;
    auto value = ParseJson(*text, &reason);
    if (value) return value;
    std::string message = "Save file '" + std::string(key) + "' is corrupt (" + reason + ")";
    if (!_folder.empty()) {
        // The caller will likely save its default over it; keep the player's bytes first.
        std::filesystem::path aside = PathOf(key);
        aside += ".corrupt";
        // Takes the first free name so that earlier copies stay: with "a.corrupt" present the next
        // is "a.corrupt.1", then "a.corrupt.2".
        for (int n = 1; std::filesystem::exists(aside); ++n) {
            aside = PathOf(key);
            aside += ".corrupt." + std::to_string(n);
        }
        message += WriteFileAtomically(aside, *text) ? "; kept as " + aside.string() : "; it could not be kept aside";
    }
    Console::Error(message);
    return std::nullopt;
}

bool SaveStore::Exists(std::string_view key) const {
    if (!IsValidKey(key)) return false;
    if (_folder.empty()) {
        std::lock_guard lock(_memoryMutex);
        return _memory.find(key) != _memory.end();
    }
    // Anything in the file's place counts (a FIFO or a link too), so that reading it reports it.
    WaitForFileWrites();
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts. The
    // error_code form keeps a failed query from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(PathOf(key), ec));
}

bool SaveStore::Delete(std::string_view key) {
    if (!CheckKey(key, "Delete")) return false;
    if (_folder.empty()) {
        std::lock_guard lock(_memoryMutex);
        auto it = _memory.find(key);
        if (it != _memory.end()) _memory.erase(it);
        return true;
    }
    WaitForFileWrites();  // a save still landing must not bring the file back
    std::error_code ec;
    // Removing a file that is not there sets no error, so deleting a missing key succeeds, as it
    // does in memory.
    std::filesystem::remove(PathOf(key), ec);
    if (ec) {
        Console::Error("Save file '" + std::string(key) + "' could not be deleted: " + ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
