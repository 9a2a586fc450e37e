#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and atomic writes: the new content goes to a temporary file in the same
// folder, is flushed to disk, and then renamed over the target, so a crash leaves either the old
// file or the new one, never a torn one. Parent folders are created. False (with a logged error)
// when the write failed; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Test hook standing in for a crash: called once the temporary file is flushed and before it is
// renamed over the target. Returning false stops the write there, as a crash would; the target
// keeps its old content, the temporary file is removed and the write reports failure.
// An empty function removes the hook. Process-wide; set it only from tests.
using AtomicWriteFault = std::function<bool(const std::filesystem::path& target)>;
void SetAtomicWriteFault(AtomicWriteFault beforeRename);

}  // namespace engine
