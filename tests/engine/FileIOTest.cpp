#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Console.h"
#include "engine/FileIO.h"
#include "tests/common/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
size_t FileCount(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
}
}  // namespace

// The fault hook stands in for a crash between the flushed temporary file and the rename.
TEST(FileIO, WriteInterruptedBeforeTheRenameLeavesTheOldFile) {
    TempDir dir;
    fs::path file = dir.Path() / "world_data";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    fs::path seen;
    SetAtomicWriteFault([&](const fs::path& target) {
        seen = target;
        EXPECT_EQ(FileCount(dir.Path()), 2u) << "the new content sits complete in a temporary file";
        return false;
    });
    Console::StartCapture();
    EXPECT_FALSE(WriteFileAtomically(file, "new content"));
    Console::StopCapture();
    SetAtomicWriteFault({});
    EXPECT_EQ(seen, file);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "world_data"));
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(FileCount(dir.Path()), 1u) << "no temporary file is left behind";

    ASSERT_TRUE(WriteFileAtomically(file, "new content"));
    EXPECT_EQ(ReadFile(file), "new content");
}

TEST(FileIO, WriteCreatesParentsAndReadOfAMissingFileIsNothing) {
    TempDir dir;
    fs::path file = dir.Path() / "x" / "y" / "z.json";
    ASSERT_TRUE(WriteFileAtomically(file, std::string("a\0b", 3)));
    EXPECT_EQ(ReadFile(file), std::string("a\0b", 3));
    EXPECT_EQ(ReadFile(dir.Path() / "missing"), std::nullopt);
}
