/*
 * Feeds events and console messages in through the engine's static calls and compares the JSON
 * lines that reach a temporary file. An engine exists before a stream opens, and the frames it has
 * run decide the time written on each line. The file is read back only once the stream has been
 * destroyed or closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/EventStream.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "tests/common/TempDir.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

TEST(EventStream, WritesEachEventAsOneCompactLineAndWarningsAsLogEvents) {
    TempDir dir;
    auto file = dir.Path() / "lines.jsonl";
    engine::Engine e;
    {
        // The inner block ends the stream's life, so writing is over before Lines reads the file.
        EventStream stream;
        std::string error;
        ASSERT_TRUE(stream.Open(file.string(), engine::LogLevel::Error, error)) << error;
        e.RunFrames(3);
        engine::EventLog::Emit("LandUnlocked", {{"tile", 12}, {"type", "Shop"}, {"note", "two\nlines"}});
        engine::Console::Info("loaded");  // info stays off the event stream
        engine::Console::Warning("slot missing");
        engine::Console::Error("bad table");
    }
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    // The payload's own "type" comes out as "objectType", since "type" already names the event.
    // The line break stays escaped, which keeps one event on one line.
    EXPECT_EQ(lines[0], R"({"t":0.05,"type":"LandUnlocked","tile":12,"objectType":"Shop","note":"two\nlines"})");
    // Warnings are expected here even though Open was given the level Error.
    EXPECT_EQ(lines[1], R"({"t":0.05,"type":"log","level":"warning","text":"slot missing"})");
    EXPECT_EQ(lines[2], R"({"t":0.05,"type":"log","level":"error","text":"bad table"})");
}

TEST(EventStream, ClosingStopsWritingAndABadTargetIsRefused) {
    TempDir dir;
    auto file = dir.Path() / "closed.jsonl";
    engine::Engine e;
    EventStream stream;
    std::string error;
    ASSERT_TRUE(stream.Open(file.string(), engine::LogLevel::Error, error));
    engine::EventLog::Emit("Before");
    stream.Close();
    engine::EventLog::Emit("After");
    EXPECT_EQ(Lines(file).size(), 1u);

    EventStream refused;
    EXPECT_FALSE(refused.Open("/nonexistent-folder/events.jsonl", engine::LogLevel::Info, error));
    EXPECT_NE(error.find("cannot write the events to '/nonexistent-folder/events.jsonl'"), std::string::npos) << error;
}
