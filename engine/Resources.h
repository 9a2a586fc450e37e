#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"

namespace engine {

// The app's read-only data under one root folder.
// Text resources are addressed by a path without extension ("GameData/game_config"); the first
// existing file among the extensions .csv, .txt, .json, .plist, .xml, .bytes (in that order)
// answers. Definition assets are the .json files directly inside a folder, returned in ascending
// byte-wise order of their names (the file name without ".json"), which callers may rely on.
// Paths use '/' and must stay inside the root: absolute paths, "..", "\\" and empty parts are
// refused with a logged error. Read-only after construction, so any thread may use it.
class Resources {
public:
    struct Asset {
        std::string name;  // the file name without extension
        Json content;
    };

    static constexpr std::string_view TextExtensions[] = {".csv", ".txt", ".json", ".plist", ".xml", ".bytes"};

    explicit Resources(std::filesystem::path root);

    // The running engine's resources.
    static Resources& Current();

    // The file behind a text resource path, or nullopt when there is none.
    std::optional<std::filesystem::path> Find(std::string_view path) const;
    // Its content (a leading UTF-8 byte-order mark removed), or nullopt when missing.
    std::optional<std::string> LoadText(std::string_view path) const;

    bool HasFolder(std::string_view folder) const;
    // Every definition asset of the folder in name order; a missing folder gives an empty list,
    // a file that is not valid JSON is logged and left out.
    std::vector<Asset> LoadFolder(std::string_view folder) const;

    const std::filesystem::path& Root() const { return _root; }

private:
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;

    std::filesystem::path _root;
};

}  // namespace engine
