#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "engine/Json.h"

// The game's save files over the engine's SaveStore, with the player's data kept safe:
// - a save first keeps the previous good file as "<key>.bak";
// - a file that cannot be read, parsed or has the wrong shape is moved aside to "<key>.corrupt"
//   (".corrupt.1", ... when that name is taken, so nothing is overwritten), then the backup is
//   tried and, when good, put back in place; otherwise the caller continues with its default.
// Every step is logged; errors name the file. A store without a folder (in memory) has no
// backups. Main thread.
class SaveFiles {
public:
    // Tells whether a parsed value has the shape the caller reads.
    using Accept = std::function<bool(const engine::Json&)>;

    static bool Save(std::string_view key, const engine::Json& value);
    // The saved value; none when the file is missing (a warning) or unusable without a usable backup.
    static std::optional<engine::Json> Load(std::string_view key, const Accept& accept = {});
    static bool Exists(std::string_view key);
    // Removes the file and its backup.
    static bool Delete(std::string_view key);
};
