/*
 * Keeps downloaded files and their version records side by side on disk and answers whether a file
 * is present and new enough. A data file counts as cached only when its meta record can be read
 * too, so the version checks go through LoadFileMeta. That method keeps parsed records in a
 * process-wide map, guarded by a mutex, and compares them with the file's stat data before reuse.
 * SaveFileMeta drops the map entry before it writes. Access times record when a temporary file was
 * last used.
 */
#include "framework/assets/Cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/WallClock.h"
#include "framework/assets/AssetsUtility.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/logger/Log.h"

namespace Strova::Assets {

namespace fs = std::filesystem;
using Utility::FileUtility;

namespace {
std::string Global(const std::string& relativePath) {
    return FileUtility::GetGlobalPathToFile(relativePath, Cache::CacheTargetDirectory);
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Relative paths (to the persistent data folder) of the regular files below the folder whose names
// end in the suffix, sorted. Symbolic links are not followed: the cache holds none of its own.
std::vector<std::string> FilesEndingIn(const std::string& relativeDirectory, std::string_view suffix) {
    std::vector<std::string> found;
    const fs::path root = Global("");
    const fs::path dir = Global(relativeDirectory);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return found;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so an entry that cannot be examined is skipped without ending the
        // walk; an error in ec does end it, and the files found so far are returned.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string name = it->path().filename().string();
        if (!EndsWith(name, suffix)) continue;
        // Relative to the persistent data root and not to the searched folder, so the result can
        // be passed straight back to the other Cache methods.
        found.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

void Cache::CreateFileMeta(const std::string& relativePath, uint32_t version, const std::string& mimeType,
                           const std::string& fileExtension) {
    if (!FileUtility::FileExists(relativePath, CacheTargetDirectory))
        throw InvalidOperationException("Meta file cannot be created for non existing file: \"" + relativePath + "\".");
    SaveFileMeta({version, mimeType, fileExtension}, relativePath + MetaExtension);
}

namespace {
// Metas are read far more often than written (every up-to-date test reads one), so a record is
// kept with the identity of the file it was read from; one stat tells whether it still holds.
struct MetaMemo {
    struct Entry {
        ino_t inode;
        off_t size;
        struct timespec modified;
        // Empty for a meta that could not be parsed, so a broken file is not parsed again until it
        // changes.
        std::optional<AssetMetadata> record;
    };
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
};
MetaMemo& Memo() {
    static MetaMemo memo;
    return memo;
}
bool Same(const MetaMemo::Entry& e, const struct stat& st) {
    return e.inode == st.st_ino && e.size == st.st_size && e.modified.tv_sec == st.st_mtim.tv_sec &&
           e.modified.tv_nsec == st.st_mtim.tv_nsec;
}
}  // namespace

std::optional<AssetMetadata> Cache::LoadFileMeta(const std::string& metaPath) {
    const std::string path = Global(metaPath);
    struct stat st {};
    // The stat comes before the read: if the file is replaced in between, the entry keeps the old
    // identity and the next call reads again.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    {
        std::lock_guard lock(Memo().mutex);
        auto it = Memo().entries.find(path);
        if (it != Memo().entries.end() && Same(it->second, st)) return it->second.record;
    }
    // The file is read without holding the lock, so two threads may parse the same meta; the one
    // that stores last wins.
    auto text = FileUtility::ReadTextFile(metaPath, CacheTargetDirectory);
    std::optional<AssetMetadata> record;
    if (text && !text->empty()) record = AssetMetadata::FromJson(*text);
    std::lock_guard lock(Memo().mutex);
    // Bounds the map by dropping it whole, at the cost of some rereads. The test runs before the
    // insertion, so it holds at most 4097 entries.
    if (Memo().entries.size() > 4096) Memo().entries.clear();
    Memo().entries[path] = {st.st_ino, st.st_size, st.st_mtim, record};
    return record;
}

bool Cache::SaveFileMeta(const AssetMetadata& record, const std::string& metaPath) {
    {
        std::lock_guard lock(Memo().mutex);
        // Without this, a rewrite that left inode, size and time stamp equal would keep serving
        // the old record.
        Memo().entries.erase(Global(metaPath));
    }
    return FileUtility::WriteTextFile(metaPath, record.ToJson(), CacheTargetDirectory);
}

bool Cache::ContainsFile(const std::string& relativePath) {
    return FileUtility::FileExists(relativePath, CacheTargetDirectory) && LoadFileMeta(relativePath + MetaExtension);
}

uint32_t Cache::GetFileVersion(const std::string& relativePath) {
    if (FileUtility::FileExists(relativePath, CacheTargetDirectory))
        if (auto meta = LoadFileMeta(relativePath + MetaExtension)) return meta->fileVersion;
    throw FileNotFoundException("File \"" + relativePath + "\" could not be found in cache.");
}

bool Cache::IsCachedVersionUpToDate(const std::string& relativePath, uint32_t requiredVersion) {
    if (!FileUtility::FileExists(relativePath, CacheTargetDirectory)) return false;
    auto meta = LoadFileMeta(relativePath + MetaExtension);
    if (!meta) return false;
    // With version 3 required, a cached 2 fails, 3 passes, and 4 passes after the warning.
    if (meta->fileVersion > requiredVersion)
        Log::WarningFormat(
            "Cached resource '{0}' version is higher than required. It can cause unexpected error in future updates.",
            relativePath);
    return meta->fileVersion >= requiredVersion;
}

Cache::CachedFile Cache::GetCachedFilePathForUrl(const std::string& url, uint32_t version, bool markUsed) {
    auto temporary = AssetsUtility::GetTemporaryCachePathForUrl(url);
    if (!temporary.meta || !FileUtility::FileExists(temporary.path, CacheTargetDirectory)) return {};
    // An older file still gives its path, marked as not up to date, and its access time is left
    // alone: cached 3 with 5 required returns the path and false.
    if (temporary.meta->fileVersion < version) return {temporary.path, false};
    if (temporary.meta->fileVersion != version)
        Log::WarningFormat(
            "Cached resource for URL '{0}' version is higher than required. It can cause unexpected error in future updates.",
            url);
    if (markUsed) SetLastAccessTimeToFile(temporary.path, NowUtc());
    return {temporary.path, true};
}

void Cache::MoveFile(const std::string& oldPath, const std::string& newPath) {
    // A file without its meta, or a meta without its file, is not moved at all.
    if (!FileUtility::FileExists(oldPath, CacheTargetDirectory) ||
        !FileUtility::FileExists(oldPath + MetaExtension, CacheTargetDirectory))
        return;
    // The meta follows only a file that moved: it must never end up describing the occupant.
    if (!FileUtility::MoveFile(oldPath, newPath, CacheTargetDirectory)) return;
    // A meta left at the target by an earlier file would block the move below or describe the
    // wrong data. Until the new one arrives, the moved file counts as not cached.
    FileUtility::DeleteFile(newPath + MetaExtension, CacheTargetDirectory);
    FileUtility::MoveFile(oldPath + MetaExtension, newPath + MetaExtension, CacheTargetDirectory);
}

void Cache::DeleteFile(const std::string& relativePath, bool deleteEmptyParentDirectories) {
    const std::string meta = relativePath + MetaExtension;
    if (FileUtility::FileExists(meta, CacheTargetDirectory)) {
        FileUtility::DeleteFile(meta, CacheTargetDirectory);
    } else {
        // Temporary files carry an extension that their meta's name lacks, so the last extension
        // is dropped for a second try: "Temp/pic_7.png" leads to "Temp/pic_7.meta".
        fs::path p(relativePath);
        std::string baseMeta = (p.parent_path() / p.stem()).generic_string() + MetaExtension;
        if (FileUtility::FileExists(baseMeta, CacheTargetDirectory)) FileUtility::DeleteFile(baseMeta, CacheTargetDirectory);
    }
    FileUtility::DeleteFile(relativePath, CacheTargetDirectory);
    if (!deleteEmptyParentDirectories) return;
    // Climbs from the path itself to its first component, removing the directories that are empty:
    // for "AssetBundles/a/hd" it tries "AssetBundles/a/hd", then "AssetBundles/a", then
    // "AssetBundles". Going upwards matters, since a parent can become empty only after its child
    // is gone.
    for (fs::path dir(relativePath); !dir.empty(); dir = dir.parent_path()) {
        std::error_code ec;
        const fs::path global = Global(dir.generic_string());
        if (fs::is_directory(global, ec) && fs::is_empty(global, ec)) fs::remove(global, ec);  // failures are no concern
        if (!dir.has_parent_path()) break;
    }
}

std::vector<std::string> Cache::GetFilesInDirectory(const std::string& relativeDirectory) {
    std::vector<std::string> files;
    for (const std::string& metaPath : FilesEndingIn(relativeDirectory, MetaExtension)) {
        auto meta = LoadFileMeta(metaPath);
        if (!meta) continue;
        // Swaps the suffix for the recorded extension: "Temp/pic_7.meta" with ".png" gives
        // "Temp/pic_7.png". Whether that data file exists is not tested here.
        files.push_back(metaPath.substr(0, metaPath.size() - std::string_view(MetaExtension).size()) + meta->fileExtension);
    }
    return files;
}

std::vector<std::string> Cache::GetPartialFilesInDirectory(const std::string& relativeDirectory) {
    return FilesEndingIn(relativeDirectory, ".part");
}

engine::DateTime Cache::GetLastAccessTimeToFile(const std::string& relativePath) {
    struct stat st {};
    // A file that cannot be examined yields a default DateTime instead of an error.
    if (::stat(Global(relativePath).c_str(), &st) != 0) return {};
    return {static_cast<int64_t>(st.st_atim.tv_sec) * 1000000 + st.st_atim.tv_nsec / 1000, 0};
}

void Cache::SetLastAccessTimeToFile(const std::string& relativePath, engine::DateTime when) {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(when.unixMicros / 1000000);
    times[0].tv_nsec = static_cast<long>((when.unixMicros % 1000000) * 1000);
    // Division truncates towards zero, so times before 1970 leave a negative remainder, which
    // utimensat does not accept: -1 microsecond gives 0 s and -1000 ns, corrected to -1 s and
    // 999999000 ns.
    if (times[0].tv_nsec < 0) {
        times[0].tv_sec -= 1;
        times[0].tv_nsec += 1000000000;
    }
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;  // the modification time stays
    ::utimensat(AT_FDCWD, Global(relativePath).c_str(), times, 0);
}

engine::DateTime Cache::NowUtc() {
    if (engine::Engine::HasCurrent()) return engine::Engine::Current().GetWallClock().NowUtc();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    return {micros.count(), 0};
}

}  // namespace Strova::Assets
