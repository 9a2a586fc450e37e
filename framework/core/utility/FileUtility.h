#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Strova::Utility {

enum class TargetDirectory : int32_t { Global = 0, DataPath = 1, PersistentDataPath = 2, Cache = 3, StreamingAssets = 4 };

// File access relative to one of the application's folders. Streaming assets are read-only:
// writing, moving, creating or deleting there is refused with an error log. Reads of missing
// files give none; writes are atomic and create missing folders. Reads only the cached
// Application values, so any thread may use it.
class FileUtility {
public:
    // Global: the path as given; otherwise joined to the folder (a rooted path replaces it).
    // Other values throw ArgumentOutOfRangeException naming "targetDirectory".
    static std::string GetGlobalPathToFile(std::string_view relativeFilePath, TargetDirectory targetDirectory);
    // A file (not a folder) exists there.
    static bool FileExists(std::string_view relativePath, TargetDirectory targetDirectory);
    static std::optional<std::vector<uint8_t>> ReadBinaryFile(std::string_view relativePath, TargetDirectory targetDirectory);
    // The whole file as UTF-8 (a leading byte-order mark dropped).
    static std::optional<std::string> ReadTextFile(std::string_view relativePath, TargetDirectory targetDirectory);
    // True when written. Refusals and permission problems are logged; other write failures throw
    // std::runtime_error.
    static bool WriteBinaryFile(std::string_view relativePath, std::span<const uint8_t> data, TargetDirectory targetDirectory);
    static bool WriteTextFile(std::string_view relativePath, std::string_view data, TargetDirectory targetDirectory);
    static void CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory);
    // A missing file is no error.
    static void DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory);
    // Never overwrites: a move onto an existing file logs "Cannot move file to the occupied path."
    // and leaves both files; returns whether the file moved.
    static bool MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath, TargetDirectory targetDirectory);
    // The path names something below the folder once "." and ".." are resolved (lexically; the
    // folder itself is not below itself). Guards paths built from outside input.
    static bool IsPathInside(std::string_view path, std::string_view folder);
};

}  // namespace Strova::Utility
