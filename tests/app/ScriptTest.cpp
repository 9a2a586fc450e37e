/*
 * Parses script texts against the built-in commands and checks the resulting lines or the error.
 * Parsing needs the command table, because names and arguments are checked there and then, before
 * anything runs. No host or engine is created, and no command is carried out. Errors are compared
 * by their file and line prefix and by a part of their text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptCommands.h"

namespace {

ScriptCommands BuiltIn() {
    ScriptCommands commands;
    RegisterBuiltInCommands(commands);
    return commands;
}

}  // namespace

TEST(Script, ReadsTimedCommandsSkippingBlanksAndComments) {
    auto commands = BuiltIn();
    // Puts the awkward input into one text: a byte order mark, both kinds of line ending, a tab,
    // leading spaces, a comment after a command and a last line without a line break.
    std::string text =
        "\xEF\xBB\xBF# a walk and a click\r\n"
        "\n"
        "0 move 1 -0.5\r\n"
        "  1.5\tclick  shop_button   # trailing comment\n"
        "1.5 key Escape\n"
        "2 touch 10 20 down\n"
        "3 consent accept\n"
        "4 sleep 3600";
    auto parsed = Script::Parse(text, "walk.txt", commands);
    ASSERT_TRUE(parsed.script) << parsed.error;
    const auto& lines = parsed.script->Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].command, "move");
    EXPECT_EQ(lines[0].args, (std::vector<std::string>{"1", "-0.5"}));
    EXPECT_EQ(lines[1].t, 1.5);
    EXPECT_EQ(lines[1].line, 4);
    EXPECT_EQ(lines[1].args, (std::vector<std::string>{"shop_button"}));
    EXPECT_EQ(lines[2].command, "key");
    EXPECT_EQ(lines[5].t, 4);
    EXPECT_EQ(lines[5].line, 8);
}

TEST(Script, NamesTheFileAndLineOfABadLine) {
    struct Case {
        std::string line;
        std::string says;
    };
    // 9.2e12 seconds would still fit a 64-bit count of microseconds (9.2e18), but it is above the
    // limit of 315537897600 and so refused. The last case fails only because of the line put
    // before it, which has the time 2.
    const Case cases[] = {
        {"soon click a", "expected a time in seconds first, not 'soon'"},
        {"-1 click a", "expected a time in seconds first"},
        {"nan click a", "expected a time in seconds first"},
        {"5", "a command is missing after the time"},
        {"5 jump", "unknown command 'jump'"},
        {"5 click", "click takes 1 argument, not 0"},
        {"5 click a b", "click takes 1 argument, not 2"},
        {"5 move 1", "move takes 2 arguments, not 1"},
        {"5 move left 1", "X must be a number, not 'left'"},
        {"5 sleep -2", "S must be a number of seconds from 0 up, not '-2'"},
        // Longer than the clocks hold: refused instead of wrapping round to the past.
        {"1e300 quit", "time 1e300 is beyond what the clocks hold (at most 315537897600 seconds"},
        {"5 sleep 1e300", "S 1e300 is beyond what the clocks hold"},
        {"5 sleep 9.2e12", "S 9.2e12 is beyond what the clocks hold"},
        {"5 teleport north", "TILE_ID must be a whole number, not 'north'"},
        {"5 key Hyper", "unknown key 'Hyper'"},
        {"5 touch 1 2 press", "'press' is not one of down|move|up"},
        {"5 consent decline", "'decline' is not one of accept"},
        {"5 pause now", "pause takes 0 arguments, not 1"},
        {"1 quit", "time 1 is before the previous line's 2"},
    };
    auto commands = BuiltIn();
    for (const auto& c : cases) {
        // The header and "2 stop" are valid, so the tested line is the third and the error must
        // start with "s.txt:3: ".
        auto parsed = Script::Parse("# header\n2 stop\n" + c.line + "\n", "s.txt", commands);
        EXPECT_FALSE(parsed.script) << c.line;
        EXPECT_EQ(parsed.error.rfind("s.txt:3: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << "got: " << parsed.error;
    }
}

TEST(Script, AcceptsCommandsRegisteredLaterAndEqualTimes) {
    ScriptCommands commands = BuiltIn();
    commands.Register("teleport", {{ScriptArg::Word("TILE_ID")}, [](ScriptHost&, const ScriptArgs&) {}});
    commands.Register("spawn", {{ScriptArg::NonNegative("N")}, [](ScriptHost&, const ScriptArgs&) {}});
    // Times may repeat; only a time smaller than the previous line's is refused.
    auto parsed = Script::Parse("1 spawn 3\n1 teleport 12\n1 quit\n", "s.txt", commands);
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->Lines().size(), 3u);
    EXPECT_EQ(commands.Usage("spawn"), "spawn N");
}

TEST(Script, AMissingFileIsAnError) {
    // Load reports a file it can't read in the same way as a bad line: no script, and a reason in
    // error.
    auto parsed = Script::Load("/nonexistent/script.txt", BuiltIn());
    EXPECT_FALSE(parsed.script);
    EXPECT_NE(parsed.error.find("cannot read the script '/nonexistent/script.txt'"), std::string::npos) << parsed.error;
}
