#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file reads and atomic writes: the new content goes to a temporary file in the same
// folder ("<name>.tmp<pid>_<n>"), is flushed to disk, and then renamed over the target, and the
// folder is synced so the rename itself survives a power cut; a crash leaves either the old file
// or the new one, never a torn one. Parent folders are created. False (with a logged error) when
// the write failed; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// The same, first keeping the file it replaces as `backup` (a hard link, else a copy) when
// `worthKeeping` accepts that file's content, so a bad file never replaces a good backup. In a
// batch this is done by the writer thread, right before the batch's renames.
using KeepTest = std::function<bool(std::string_view content)>;
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                         const std::filesystem::path& backup, KeepTest worthKeeping);

// Reads never block or run away: only regular files (after following links) up to
// MaxReadFileSize bytes are read; a FIFO, a device, a folder or a bigger file is refused, with
// the reason in `error` when given.
inline constexpr std::uintmax_t MaxReadFileSize = 64u << 20;
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

// Renames an unusable file to the first free "<file>.corrupt", "<file>.corrupt.1", ... so earlier
// kept copies are never overwritten. The new path, or none (with the reason in `error`).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* error = nullptr);

// Removes what interrupted atomic writes left behind at the top level of `folder` (temporary
// files of the writer's pattern whose process is gone); sub-folders are never touched. Returns
// the number of files removed.
int RemoveLeftoverTempFiles(const std::filesystem::path& folder);

// Groups the atomic writes made on this thread while it lives, so files that must agree with each
// other are replaced together: when the outermost batch ends, every file's temporary copy is
// written and flushed to disk, then all are renamed into place in the order they were written,
// one right after the other, and their folders are synced once. The work is done by one writer
// thread in the background, batches in the order they ended; WaitForFileWrites() waits for it,
// and the plain reads, writes and existence checks of this file wait for it by themselves. A file
// whose temporary copy failed is left out (logged on the main thread); the others still land.
class AtomicWriteBatch {
public:
    AtomicWriteBatch();
    ~AtomicWriteBatch();
    AtomicWriteBatch(const AtomicWriteBatch&) = delete;
    AtomicWriteBatch& operator=(const AtomicWriteBatch&) = delete;

    // True while a batch is open on this thread.
    static bool IsOpen();
};

// Blocks until every batch handed to the writer has landed (or failed), and logs its failures.
void WaitForFileWrites();

// Test hook standing in for a crash: called once the temporary file is flushed and before it is
// renamed over the target. Returning false stops the write there, as a crash would; the target
// keeps its old content, the temporary file is removed and the write reports failure.
// An empty function removes the hook. Process-wide; set it only from tests.
using AtomicWriteFault = std::function<bool(const std::filesystem::path& target)>;
void SetAtomicWriteFault(AtomicWriteFault beforeRename);

}  // namespace engine
