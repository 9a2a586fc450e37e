/*
 * Checks reading, writing, moving and deleting files through FileUtility, where a path is given
 * relative to one of several target folders. Each test starts a fresh engine over temporary
 * folders, since the engine's paths decide where a target points. The first test pins that
 * mapping, the second runs a full file life cycle in each writable folder, and the last shows that
 * streaming assets can be read but that attempts to change them end in a logged error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FrameworkFixture.h"
#include "engine/AppPaths.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/utility/FileUtility.h"

using namespace Strova;
using namespace Strova::Utility;
using engine::Console;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {
// The targets the life-cycle test loops over. StreamingAssets is not among them since changes
// there are refused, nor is Global, whose path is returned as given, so a relative name would not
// land in the fixture's temporary folders.
constexpr TargetDirectory AllWritable[] = {TargetDirectory::DataPath, TargetDirectory::PersistentDataPath,
                                           TargetDirectory::Cache};
}

TEST(FileUtility, ResolvesEveryTargetDirectory) {
    FrameworkFixture f;
    auto& e = f.Start();
    const auto& paths = e.GetPaths();
    struct Case {
        TargetDirectory target;
        fs::path expected;
    };
    const Case cases[] = {
        {TargetDirectory::Global, "a/b.txt"},
        {TargetDirectory::DataPath, paths.Data() / "a/b.txt"},
        {TargetDirectory::PersistentDataPath, paths.PersistentData() / "a/b.txt"},
        {TargetDirectory::Cache, paths.Cache() / "a/b.txt"},
        {TargetDirectory::StreamingAssets, paths.StreamingAssets() / "a/b.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", c.target), c.expected.string()) << static_cast<int>(c.target);
    try {
        // The cast forces in a value that names no target, and the lookup has to throw; getting
        // past this call is the failure.
        FileUtility::GetGlobalPathToFile("a/b.txt", static_cast<TargetDirectory>(7));
        ADD_FAILURE() << "value 7 was accepted";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "targetDirectory");
    }
}

TEST(FileUtility, WritesReadsMovesAndDeletesInEveryWritableFolder) {
    FrameworkFixture f;
    f.Start();
    for (TargetDirectory target : AllWritable) {
        SCOPED_TRACE(static_cast<int>(target));
        EXPECT_FALSE(FileUtility::ReadTextFile("x/y/z.json", target));
        ASSERT_TRUE(FileUtility::WriteTextFile("x/y/z.json", "{\"k\":1}", target));  // makes x and x/y
        EXPECT_TRUE(fs::is_directory(FileUtility::GetGlobalPathToFile("x/y", target)));
        EXPECT_EQ(FileUtility::ReadTextFile("x/y/z.json", target), "{\"k\":1}");
        EXPECT_FALSE(FileUtility::FileExists("x/y", target));  // a folder is no file

        // The zero bytes inside and at the end would be lost if the data were handled as a C
        // string.
        const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
        FileUtility::WriteBinaryFile("bin/data.bytes", bytes, target);
        EXPECT_EQ(FileUtility::ReadBinaryFile("bin/data.bytes", target), bytes);

        EXPECT_TRUE(FileUtility::MoveFile("x/y/z.json", "moved/deeper/z.json", target));
        EXPECT_FALSE(FileUtility::FileExists("x/y/z.json", target));
        EXPECT_TRUE(FileUtility::FileExists("moved/deeper/z.json", target));

        // The count of one below needs a capture that starts empty: the loop passes here three
        // times and each pass logs one refusal.
        Console::StartCapture();
        EXPECT_FALSE(FileUtility::MoveFile("bin/data.bytes", "moved/deeper/z.json", target));
        FileUtility::DeleteFile("never/there.txt", target);
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Cannot move file to the occupied path."));
        EXPECT_EQ(Console::Captured().size(), 1u) << "deleting a missing file logs nothing";
        EXPECT_EQ(FileUtility::ReadBinaryFile("bin/data.bytes", target), bytes);  // the source stays
        EXPECT_EQ(FileUtility::ReadTextFile("moved/deeper/z.json", target), "{\"k\":1}");

        FileUtility::DeleteFile("moved/deeper/z.json", target);
        EXPECT_FALSE(FileUtility::FileExists("moved/deeper/z.json", target));
        EXPECT_FALSE(FileUtility::MoveFile("missing.txt", "other.txt", target));  // nothing to move
    }
}

TEST(FileUtility, StreamingAssetsAreReadWholeAndNeverChanged) {
    FrameworkFixture f;
    // Bigger than any single read the stream would hand out at once.
    std::string big(300000, 'q');
    // The tail makes a read that stops early differ from the original: the full text is 300003
    // bytes long.
    big += "end";
    f.WriteResource("StreamingAssets/big.txt", big);
    // A hex escape runs on for as long as hex digits follow. The t ends it here, whereas text
    // starting with a letter from a to f would be swallowed into the last escape.
    f.WriteResource("StreamingAssets/bom.txt", "\xEF\xBB\xBFtext");
    f.Start();
    constexpr auto SA = TargetDirectory::StreamingAssets;
    EXPECT_TRUE(FileUtility::FileExists("big.txt", SA));
    EXPECT_EQ(FileUtility::ReadTextFile("big.txt", SA), big);
    EXPECT_EQ(FileUtility::ReadBinaryFile("big.txt", SA)->size(), big.size());
    EXPECT_EQ(FileUtility::ReadTextFile("bom.txt", SA), "text");
    EXPECT_FALSE(FileUtility::ReadTextFile("absent.txt", SA));

    struct Case {
        std::function<void()> change;
        const char* error;
    };
    const Case cases[] = {
        {[] { FileUtility::WriteTextFile("new.txt", "x", SA); }, "You can't write to Streaming assets in runtime!"},
        {[] { FileUtility::CreateDirectory("dir", SA); }, "You can't modify Streaming Assets in runtime!"},
        {[] { FileUtility::DeleteFile("big.txt", SA); }, "You can't modify Streaming Assets in runtime!"},
        {[] { FileUtility::MoveFile("big.txt", "moved.txt", SA); }, "You can't modify Streaming Assets in runtime!"},
    };
    // A refused change shows up as a logged error and not as an exception, so the loop needs no
    // try block.
    for (const auto& c : cases) {
        Console::StartCapture();
        c.change();
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.error)) << c.error;
    }
    EXPECT_TRUE(FileUtility::FileExists("big.txt", SA));
    EXPECT_FALSE(FileUtility::FileExists("new.txt", SA));
    EXPECT_FALSE(FileUtility::FileExists("moved.txt", SA));
}
