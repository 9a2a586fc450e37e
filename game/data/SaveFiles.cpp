/*
 * Wraps the engine's save store so that a damaged file is neither used nor overwritten. Save
 * writes the new value and lets the store turn the file it replaces into a backup. Load checks the
 * main file, moves it aside when unusable, then tries the backup. A path that could not be moved
 * is remembered as blocked for the rest of the run, and Save refuses to write there. A store that
 * gives no path skips all of this.
 */
#include "game/data/SaveFiles.h"


#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "engine/Console.h"
#include "engine/FileIO.h"
#include "engine/SaveStore.h"

namespace fs = std::filesystem;

namespace {

// Guards the blocked set, which every call of Save and Load shares.
std::mutex stateMutex;
std::set<std::string> blocked;  // unusable files that could not be moved aside

bool IsBlocked(const fs::path& path) {
    std::lock_guard lock(stateMutex);
    return blocked.count(path.string()) > 0;
}
// Turning a block off for a path that has none does nothing.
void Block(const fs::path& path, bool on) {
    std::lock_guard lock(stateMutex);
    if (on) blocked.insert(path.string());
    else blocked.erase(path.string());
}

// The suffix is appended to the full name and replaces no extension: "a.json" becomes
// "a.json.bak".
fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// Parses and checks a file's text; the reason when it is unusable.
bool Check(const std::string& text, const SaveFiles::Accept& accept, engine::Json& out, std::string& reason) {
    auto parsed = engine::ParseJson(text, &reason);
    if (!parsed) return false;
    // An empty accept function means that any value that parses will do.
    if (accept && !accept(*parsed)) {
        reason = "it does not hold the expected record";
        return false;
    }
    // The output is written only after both checks pass, so a failed main file leaves nothing
    // behind for the backup attempt.
    out = std::move(*parsed);
    return true;
}

// Reads and checks a file; its text goes to `text` when given.
bool ReadChecked(const fs::path& path, const SaveFiles::Accept& accept, engine::Json& out, std::string& reason,
                 std::string* text = nullptr) {
    std::string readError;
    std::optional<std::string> content = engine::ReadFile(path, &readError);
    if (!content) {
        reason = "it cannot be read: " + readError;
        return false;
    }
    if (!Check(*content, accept, out, reason)) return false;
    // The raw text is handed out so that a restore can write the backup's exact content instead of
    // serializing it again.
    if (text) *text = std::move(*content);
    return true;
}

// Moves an unusable file to a free "<file>.corrupt[.n]" name; false when it could not be moved.
bool MoveAside(const fs::path& path) {
    std::string why;
    std::optional<fs::path> aside = engine::MoveAside(path, &why);
    if (!aside) {
        engine::Console::Error("Save file " + path.string() + " could not be moved aside (" + why +
                               "); it is left in place and will not be overwritten");
        return false;
    }
    engine::Console::Error("Save file " + path.string() + " was moved aside to " + aside->string());
    return true;
}

}  // namespace

bool SaveFiles::Save(std::string_view key, const engine::Json& value) {
    engine::SaveStore& store = engine::SaveStore::Current();
    fs::path path = store.PathOf(key);
    if (path.empty()) return store.Save(key, value);
    // The file on disk is the only copy of what could not be read, so the new value is refused and
    // the caller gets false.
    if (IsBlocked(path)) {
        engine::Console::Error("Save file " + path.string() + " is kept for inspection; '" + std::string(key) +
                               "' is not saved over it");
        return false;
    }
    // The file being replaced becomes the backup, when it parses: never a bad file over a good one.
    return store.Save(key, value, WithSuffix(path, ".bak"), [](std::string_view current) {
        // Only parsing is tested here, since Save knows no expected shape; Load applies the
        // caller's shape check to the backup when it reads it.
        return engine::ParseJson(current).has_value();
    });
}

std::optional<engine::Json> SaveFiles::Load(std::string_view key, const Accept& accept) {
    engine::SaveStore& store = engine::SaveStore::Current();
    fs::path path = store.PathOf(key);
    if (path.empty()) {
        // No files behind the store: nothing to recover from.
        auto value = store.Load(key);
        if (value && accept && !accept(*value)) {
            engine::Console::Error("Save '" + std::string(key) + "' does not hold the expected record; the default is used");
            return std::nullopt;
        }
        return value;
    }
    // Writes still under way must finish first, or the check below could miss a file or read an
    // older one.
    engine::WaitForFileWrites();
    std::error_code ec;
    // A missing main file ends the load here; the backup is consulted only when a main file exists
    // but is unusable.
    if (!fs::exists(path, ec)) {
        engine::Console::Warning("Save file '" + std::string(key) + "' does not exist; the default is used");
        return std::nullopt;
    }
    engine::Json value;
    std::string reason, text;
    if (ReadChecked(path, accept, value, reason)) return value;

    engine::Console::Error("Save file " + path.string() + " is unusable (" + reason + ")");
    bool movedAside = MoveAside(path);
    // Set on failure and cleared on success, so a file moved aside now also lifts a block from an
    // earlier load.
    Block(path, !movedAside);

    fs::path backup = WithSuffix(path, ".bak");
    if (fs::is_regular_file(backup, ec)) {
        std::string backupReason;
        if (ReadChecked(backup, accept, value, backupReason, &text)) {
            // Put back only when the main name is free. If the bad file is still there, the
            // backup's value is returned but the disk stays as it is and later saves are refused.
            if (movedAside) engine::WriteFileAtomically(path, text);
            engine::Console::Warning("Save file " + path.string() + " was restored from its backup " + backup.string());
            return value;
        }
        engine::Console::Error("The backup " + backup.string() + " is unusable too (" + backupReason + ")");
    }
    engine::Console::Error("Save '" + std::string(key) + "' starts again from its default");
    return std::nullopt;
}

bool SaveFiles::Exists(std::string_view key) { return engine::SaveStore::Current().Exists(key); }

bool SaveFiles::Delete(std::string_view key) {
    engine::SaveStore& store = engine::SaveStore::Current();
    fs::path path = store.PathOf(key);
    // The backup goes too, but the result reports only the main entry; an error while removing the
    // backup is ignored.
    bool deleted = store.Delete(key);
    if (!path.empty()) {
        std::error_code ec;
        fs::remove(WithSuffix(path, ".bak"), ec);
    }
    return deleted;
}
