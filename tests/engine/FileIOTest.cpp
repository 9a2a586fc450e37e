#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A read never blocks on a FIFO and never runs away on a device or a huge file.
TEST(FileIO, ReadsOnlyRegularFilesOfASaneSize) {
    TempDir dir;
    const fs::path fifo = dir.Path() / "fifo", zero = dir.Path() / "zero", huge = dir.Path() / "huge", folder = dir.Path() / "folder";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", zero);
    fs::create_directory(folder);
    fs::resize_file((WriteFileAtomically(huge, "x"), huge), MaxReadFileSize + 1);  // sparse: no real space taken
    struct Case { fs::path path; const char* why; };
    for (const Case& c : {Case{fifo, "not a regular file"}, Case{zero, "not a regular file"},
                          Case{folder, "not a regular file"}, Case{huge, "larger than 64 MB"}}) {
        std::string error;
        EXPECT_EQ(ReadFile(c.path, &error), std::nullopt) << c.path;
        EXPECT_EQ(error, c.why) << c.path;
    }
    fs::resize_file(huge, MaxReadFileSize);
    EXPECT_EQ(ReadFile(huge)->size(), MaxReadFileSize) << "the cap itself is allowed";
}

// Files of one batch are on disk only once the batch ends, all of them, in their order.
TEST(FileIO, ABatchReplacesItsFilesTogetherWhenItEnds) {
    TempDir dir;
    const fs::path totals = dir.Path() / "resources", world = dir.Path() / "world_data";
    ASSERT_TRUE(WriteFileAtomically(totals, "old totals"));
    ASSERT_TRUE(WriteFileAtomically(world, "old world"));
    std::vector<fs::path> renamed;
    SetAtomicWriteFault([&](const fs::path& target) {
        renamed.push_back(target);
        return true;
    });
    {
        AtomicWriteBatch batch;
        EXPECT_TRUE(AtomicWriteBatch::IsOpen());
        ASSERT_TRUE(WriteFileAtomically(totals, "new totals"));
        ASSERT_TRUE(WriteFileAtomically(world, "new world"));
        {
            AtomicWriteBatch nested;  // only the outermost batch lands
            ASSERT_TRUE(WriteFileAtomically(dir.Path() / "inventory", "held"));
        }
        EXPECT_EQ(FileCount(dir.Path()), 2u) << "nothing is written while the batch is open";
    }
    WaitForFileWrites();
    SetAtomicWriteFault({});
    EXPECT_EQ(renamed, (std::vector<fs::path>{totals, world, dir.Path() / "inventory"}));
    EXPECT_EQ(ReadFile(totals), "new totals");
    EXPECT_EQ(ReadFile(world), "new world");
    EXPECT_EQ(ReadFile(dir.Path() / "inventory"), "held");
    EXPECT_EQ(FileCount(dir.Path()), 3u) << "no temporary file is left behind";
}

// Writes of one file that follow one another in a batch would replace each other at once: only
// the last lands. One with another file in between still lands in its turn.
TEST(FileIO, OfWritesOfAFileInARowOnlyTheLastLands) {
    TempDir dir;
    const fs::path totals = dir.Path() / "resources", world = dir.Path() / "world_data";
    std::vector<std::pair<fs::path, std::string>> landed;
    SetAtomicWriteFault([&](const fs::path& target) {
        // On the writer's thread: a plain read would wait for the writer.
        std::ifstream in(target);
        landed.emplace_back(target, std::string(std::istreambuf_iterator<char>(in), {}));
        return true;
    });
    {
        AtomicWriteBatch batch;
        ASSERT_TRUE(WriteFileAtomically(totals, "1"));
        ASSERT_TRUE(WriteFileAtomically(world, "w"));
        ASSERT_TRUE(WriteFileAtomically(totals, "2"));
        ASSERT_TRUE(WriteFileAtomically(totals, "3"));
    }
    WaitForFileWrites();
    SetAtomicWriteFault({});
    EXPECT_EQ(landed, (std::vector<std::pair<fs::path, std::string>>{{totals, ""}, {world, ""}, {totals, "1"}}))
        << "each rename is seen before it happens";
    EXPECT_EQ(ReadFile(totals), "3");
    EXPECT_EQ(ReadFile(world), "w");
    EXPECT_EQ(FileCount(dir.Path()), 2u) << "no temporary file is left behind";
}

TEST(FileIO, AFailedFileOfABatchIsReportedAndTheOthersStillLand) {
    TempDir dir;
    const fs::path blocked = dir.Path() / "blocked";
    fs::create_directory(blocked);  // a file cannot be renamed over a folder
    Console::StartCapture();
    {
        AtomicWriteBatch batch;
        WriteFileAtomically(blocked, "x");
        WriteFileAtomically(dir.Path() / "kept", "y");
    }
    WaitForFileWrites();
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Could not write " + blocked.string()));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(ReadFile(dir.Path() / "kept"), "y");
}

// What interrupted writes leave behind is removed at start; nothing else is touched.
TEST(FileIO, LeftoverTemporaryFilesOfGoneWritersAreRemoved) {
    TempDir dir;
    const fs::path root = dir.Path();
    const std::string dead = "4194305";  // beyond any kernel's pid range: no such process
    const std::string alive = std::to_string(::getppid());
    struct Case { std::string name; bool removed; };
    const Case cases[] = {
        {"resources.tmp" + dead + "_0", true},
        {"world_data.tmp" + dead + "_17", true},
        {"resources.bak.tmp" + dead, true},
        {"preferences.json.tmp" + std::to_string(::getpid()) + "_3", true},  // ours, from before this start
        {"resources.tmp" + alive + "_0", false},  // another live process is writing it
        {"resources", false},
        {"resources.bak", false},
        {"notes.tmp", false},
        {"notes.tmp12x_3", false},
        {"resources.tmp" + dead, false},  // not the writer's pattern
    };
    for (const Case& c : cases) ASSERT_TRUE(WriteFileAtomically(root / c.name, "x")) << c.name;
    fs::create_directories(root / "cache");
    ASSERT_TRUE(WriteFileAtomically(root / "cache" / ("asset.tmp" + dead + "_0"), "x"));

    EXPECT_EQ(RemoveLeftoverTempFiles(root), 4);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(root / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(root / "cache" / ("asset.tmp" + dead + "_0"))) << "sub-folders are never touched";
}

TEST(FileIO, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir.Path() / "resources";
    for (const char* content : {"first", "second", "third"}) {
        ASSERT_TRUE(WriteFileAtomically(file, content));
        ASSERT_TRUE(MoveAside(file));
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(dir.Path() / "resources.corrupt"), "first");
    EXPECT_EQ(ReadFile(dir.Path() / "resources.corrupt.1"), "second");
    EXPECT_EQ(ReadFile(dir.Path() / "resources.corrupt.2"), "third");
}
