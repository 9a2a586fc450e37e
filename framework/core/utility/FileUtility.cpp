/*
 * Reads, writes, moves and deletes files addressed by a path and a target directory, which
 * GetGlobalPathToFile first joins into one path. Calls that change files refuse streaming assets
 * with a logged error. Expected obstacles such as a missing source come back as false or an empty
 * optional, while other file system failures in the changing calls throw.
 */
#include "framework/core/utility/FileUtility.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "engine/FileIO.h"
#include "framework/core/Application.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/logger/Log.h"

namespace Strova::Utility {

namespace fs = std::filesystem;

namespace {
// The second part should be relative: operator/ drops the base before an absolute one, so "/data"
// and "/tmp/a" give "/tmp/a".
std::string Join(const std::string& base, std::string_view relative) { return (fs::path(base) / fs::path(relative)).string(); }

bool RefusedInStreamingAssets(TargetDirectory target) {
    if (target != TargetDirectory::StreamingAssets) return false;
    Log::Error("You can't modify Streaming Assets in runtime!");
    return true;
}

// The nearest existing folder on the way to path refuses writing.
bool AccessDenied(const fs::path& path) {
    std::error_code ec;
    // Climbs until a folder exists: for "/data/a/b/file" with only "/data" present it tries
    // "/data/a/b" and "/data/a", then stops at "/data".
    fs::path dir = path.parent_path();
    while (!dir.empty() && !fs::exists(dir, ec)) dir = dir.parent_path();
    // A relative path can run out of parents, which leaves the current directory as the one to
    // test.
    if (dir.empty()) dir = ".";
    // Only EACCES counts as denied; a read-only file system reports EROFS and so gives false.
    return ::access(dir.c_str(), W_OK) != 0 && errno == EACCES;
}
}  // namespace

std::string FileUtility::GetGlobalPathToFile(std::string_view relativeFilePath, TargetDirectory targetDirectory) {
    switch (targetDirectory) {
        case TargetDirectory::Global: return std::string(relativeFilePath);
        case TargetDirectory::DataPath: return Join(Application::DataPath(), relativeFilePath);
        case TargetDirectory::PersistentDataPath: return Join(Application::PersistentDataPath(), relativeFilePath);
        case TargetDirectory::Cache: return Join(Application::TemporaryCachePath(), relativeFilePath);
        case TargetDirectory::StreamingAssets: return Join(Application::StreamingAssetsPath(), relativeFilePath);
    }
    // Reached only by a value that matches no enumerator above, such as one cast from an integer.
    throw ArgumentOutOfRangeException("targetDirectory", "Specified argument was out of the range of valid values. Actual value was " +
                                                             std::to_string(static_cast<int32_t>(targetDirectory)) + ".");
}

bool FileUtility::FileExists(std::string_view relativePath, TargetDirectory targetDirectory) {
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
    // Directories give false too.
    return fs::is_regular_file(GetGlobalPathToFile(relativePath, targetDirectory), ec);
}

std::optional<std::vector<uint8_t>> FileUtility::ReadBinaryFile(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (!FileExists(relativePath, targetDirectory)) return std::nullopt;
    auto content = engine::ReadFile(GetGlobalPathToFile(relativePath, targetDirectory));
    // A missing file and a failed read both give an empty optional, so callers can't tell them
    // apart.
    if (!content) return std::nullopt;
    return std::vector<uint8_t>(content->begin(), content->end());
}

std::optional<std::string> FileUtility::ReadTextFile(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (!FileExists(relativePath, targetDirectory)) return std::nullopt;
    auto content = engine::ReadFile(GetGlobalPathToFile(relativePath, targetDirectory));
    // Drops a leading UTF-8 byte order mark, so a six-byte file holding the mark and "abc" yields
    // "abc". ReadBinaryFile keeps those bytes.
    if (content && content->starts_with("\xEF\xBB\xBF")) content->erase(0, 3);
    return content;
}

bool FileUtility::WriteBinaryFile(std::string_view relativePath, std::span<const uint8_t> data, TargetDirectory targetDirectory) {
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        Log::Error("You can't write to Streaming assets in runtime!");
        return false;
    }
    const fs::path path = GetGlobalPathToFile(relativePath, targetDirectory);
    std::error_code ec;
    // The path is already resolved, hence Global for the folder: any other target would join the
    // base directory a second time.
    if (path.has_parent_path() && !fs::exists(path.parent_path(), ec))
        CreateDirectory(path.parent_path().string(), TargetDirectory::Global);
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (engine::WriteFileAtomically(path, bytes)) return true;
    // Asked only after a failed write, to tell a permission refusal, which is logged and returned
    // as false, from other failures, which throw.
    if (AccessDenied(path)) {
        Log::ErrorFormat("Unauthorized access exception while writing file {0}.\n{1}", relativePath,
                         std::string("Access to the path '" + path.string() + "' is denied."));
        return false;
    }
    throw std::runtime_error("Could not write the file " + path.string());
}

bool FileUtility::WriteTextFile(std::string_view relativePath, std::string_view data, TargetDirectory targetDirectory) {
    // The bytes are written as they are, with no byte order mark or line ending added.
    return WriteBinaryFile(relativePath, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
                    targetDirectory);
}

void FileUtility::CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (RefusedInStreamingAssets(targetDirectory)) return;
    const fs::path path = GetGlobalPathToFile(relativePath, targetDirectory);
    std::error_code ec;
    // Creates missing parents as well, and throws on failure because no error_code is passed.
    if (!fs::exists(path, ec)) fs::create_directories(path);
}

void FileUtility::DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (RefusedInStreamingAssets(targetDirectory)) return;
    const fs::path path = GetGlobalPathToFile(relativePath, targetDirectory);
    std::error_code ec;
    // A missing file or a directory is silently left alone, but a failed removal throws.
    if (fs::is_regular_file(path, ec)) fs::remove(path);
}

bool FileUtility::MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath, TargetDirectory targetDirectory) {
    if (RefusedInStreamingAssets(targetDirectory)) return false;
    if (!FileExists(oldRelativePath, targetDirectory)) return false;
    const fs::path from = GetGlobalPathToFile(oldRelativePath, targetDirectory);
    const fs::path to = GetGlobalPathToFile(newRelativePath, targetDirectory);
    std::error_code ec;
    // POSIX rename silently replaces an existing file, so an occupied target is turned down first.
    if (fs::exists(to, ec)) {
        Log::Error("Cannot move file to the occupied path.");
        return false;
    }
    if (to.has_parent_path() && !fs::exists(to.parent_path(), ec)) fs::create_directories(to.parent_path());
    fs::rename(from, to, ec);
    // A rename can't cross file systems, so the file is copied and then removed. In that order a
    // failed copy throws while the source is still there.
    if (ec == std::errc::cross_device_link) {
        fs::copy_file(from, to);
        fs::remove(from);
    } else if (ec) {
        throw fs::filesystem_error("Cannot move file", from, to, ec);
    }
    return true;
}

// Compares the paths as text without touching the disk, so symbolic links aren't resolved and
// neither path has to exist.
bool FileUtility::IsPathInside(std::string_view path, std::string_view folder) {
    const fs::path p = fs::path(path).lexically_normal();
    const fs::path f = fs::path(folder).lexically_normal();
    if (p.is_absolute() != f.is_absolute()) return false;
    const fs::path rel = p.lexically_relative(f);
    // The folder itself doesn't count as inside: "/a" against "/a" gives ".".
    if (rel.empty() || rel == ".") return false;
    const fs::path first = *rel.begin();
    // Compares the whole first component: "/a/b/../c" in "/a" gives "c" and is inside, "/ab" gives
    // "../ab" and is not, while a name such as "..data" still counts as inside.
    return first != ".." && !first.empty();
}

}  // namespace Strova::Utility
