#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"
#include "framework/assets/AssetMetadata.h"
#include "framework/core/utility/FileUtility.h"

namespace Strova::Assets {

// The file operations of the remote-assets cache in the persistent data folder: data files with
// a ".meta" record beside them. Paths are relative to that folder; everything goes through the
// framework's file utility. A meta file that is empty, torn or unparseable counts as absent.
class Cache {
public:
    static constexpr const char* MetaExtension = ".meta";
    static constexpr Utility::TargetDirectory CacheTargetDirectory = Utility::TargetDirectory::PersistentDataPath;

    struct CachedFile {
        std::optional<std::string> path;  // relative; none without a meta record or a data file
        bool isUpToDate = false;
    };

    // Throws InvalidOperationException when the data file is missing.
    static void CreateFileMeta(const std::string& relativePath, uint32_t version, const std::string& mimeType,
                               const std::string& fileExtension);
    static std::optional<AssetMetadata> LoadFileMeta(const std::string& metaPath);
    static bool SaveFileMeta(const AssetMetadata& record, const std::string& metaPath);

    // Both the file and a readable meta for it exist.
    static bool ContainsFile(const std::string& relativePath);
    // Throws FileNotFoundException unless ContainsFile.
    static uint32_t GetFileVersion(const std::string& relativePath);
    static bool IsCachedVersionUpToDate(const std::string& relativePath, uint32_t requiredVersion);
    // The temporary cache file of a URL and whether it has at least that version. A file handed
    // out as up to date is marked used now (its access time), so the cleanup keeps it.
    static CachedFile GetCachedFilePathForUrl(const std::string& url, uint32_t version, bool markUsed = true);

    // Moves the file and its meta when both exist; an occupied target keeps its file.
    static void MoveFile(const std::string& oldPath, const std::string& newPath);
    static void DeleteFile(const std::string& relativePath, bool deleteEmptyParentDirectories);
    // The data files below the folder: each readable meta's path without ".meta", with the
    // record's extension; sorted.
    static std::vector<std::string> GetFilesInDirectory(const std::string& relativeDirectory);
    // Every ".part" file below the folder (left by a transfer that never finished).
    static std::vector<std::string> GetPartialFilesInDirectory(const std::string& relativeDirectory);
    static engine::DateTime GetLastAccessTimeToFile(const std::string& relativePath);
    static void SetLastAccessTimeToFile(const std::string& relativePath, engine::DateTime when);
    // The engine's wall clock in UTC (the system clock without an engine).
    static engine::DateTime NowUtc();
};

}  // namespace Strova::Assets
