/*
 * Runs argument lists through ParseOptions and checks either the filled-in Options or the error
 * text. The environment is passed in as a lookup function, so the folder defaults don't depend on
 * the machine running the tests. A result is judged by whether parsed.options holds a value; the
 * error is printed when a parse that should succeed does not. The refusals are kept in a table of
 * arguments and expected message parts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScriptCommands.h"

namespace {

// Stands in for the process environment. The lambda owns the map, so the returned pointers stay
// good only as long as the lambda itself lives. An absent name gives nullptr while a name set to
// "" gives an empty string, and the folder cases below use both.
EnvLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// HOME is set so that the data folder can always be worked out; otherwise a test about some other
// option would fail for want of a folder.
ParsedOptions Parse(std::vector<std::string> args) { return ParseOptions(args, Env({{"HOME", "/home/p"}})); }

}  // namespace

TEST(Options, ReadsEveryOptionInBothForms) {
    // Mixes "--name value" with "--name=value" in one call. The "-" given to --events also shows
    // that a lone dash passes as a value.
    auto parsed = Parse({"--headless", "--data-dir", "/d", "--resources=/r", "--seconds", "2.5", "--script", "s.txt",
                         "--events=-", "--state", "out.json", "--seed", "42", "--now", "2026-01-01T10:00:00+01:00",
                         "--device", "dev.json", "--bot", "--log-level", "warning", "--scene", "e2e_test"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_EQ(o.mode, Options::Mode::Headless);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.resourcesDir, "/r");
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.events, "-");
    EXPECT_EQ(o.state, "out.json");
    EXPECT_EQ(o.seed, 42u);
    ASSERT_TRUE(o.now);
    // The written zone is kept beside the instant: 10:00 at +01:00 gives an offset of 3600 seconds
    // and an instant one hour earlier in UTC.
    EXPECT_EQ(o.now->offsetSeconds, 3600);
    EXPECT_EQ(o.now->unixMicros, int64_t{1767258000} * 1000000);  // 09:00 UTC
    EXPECT_EQ(o.device, "dev.json");
    EXPECT_TRUE(o.bot);
    EXPECT_EQ(o.logLevel, engine::LogLevel::Warning);
    EXPECT_EQ(o.scene, "e2e_test");
}

TEST(Options, BotPersonaDefaultsAndGivenValues) {
    auto plain = Parse({"--bot"});
    ASSERT_TRUE(plain.options) << plain.error;
    EXPECT_TRUE(plain.options->botPersona.watchesVideos);
    EXPECT_EQ(plain.options->botPersona.adCloseDelay, 0);
    EXPECT_EQ(plain.options->botPersona.minigamePatience, 45);
    // The persona options stand before --bot here, so the check that they need --bot has to wait
    // until all arguments are read.
    auto given = Parse({"--bot-videos", "no", "--bot-ad-close=2.5", "--bot-patience", "12", "--bot"});
    ASSERT_TRUE(given.options) << given.error;
    EXPECT_FALSE(given.options->botPersona.watchesVideos);
    EXPECT_EQ(given.options->botPersona.adCloseDelay, 2.5);
    EXPECT_EQ(given.options->botPersona.minigamePatience, 12);
}

TEST(Options, FolderDefaultsFollowTheBaseDirectoryRules) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string data, cache, config;  // data empty: no folder, an error
    };
    // In the third case the relative paths and the empty value count as not set, so the result
    // equals that of the second case, where only HOME is given. The last case has neither a data
    // variable nor a home, which leaves nothing to build a folder from.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/x"}, {"XDG_CACHE_HOME", "/c"}, {"XDG_CONFIG_HOME", "/k"}, {"HOME", "/home/p"}},
         "/x/popit", "/c/popit", "/k/popit"},
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/popit", "/home/p/.cache/popit", "/home/p/.config/popit"},
        {{{"XDG_DATA_HOME", "relative"}, {"XDG_CACHE_HOME", "rel"}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}},
         "/home/p/.local/share/popit", "/home/p/.cache/popit", "/home/p/.config/popit"},
        // Without a home the cache and the window's settings go with the data.
        {{{"XDG_DATA_HOME", "/x"}}, "/x/popit", "/x/popit/cache", "/x/popit"},
        {{}, "", "", ""},
    };
    for (const auto& c : cases) {
        auto parsed = ParseOptions({"--headless"}, Env(c.env));
        // An empty expected data folder marks the failing case; its message must point to
        // --data-dir, the option that solves it.
        if (c.data.empty()) {
            EXPECT_FALSE(parsed.options);
            EXPECT_NE(parsed.error.find("--data-dir"), std::string::npos) << parsed.error;
        } else {
            ASSERT_TRUE(parsed.options) << parsed.error;
            EXPECT_EQ(parsed.options->dataDir, c.data);
            EXPECT_EQ(parsed.options->cacheDir, c.cache);
            EXPECT_EQ(parsed.options->configDir, c.config);
        }
    }
    // A given folder needs no environment and holds everything, whatever the environment says.
    auto explicitDir = ParseOptions({"--data-dir", "/d"}, Env({{"XDG_CACHE_HOME", "/c"}, {"HOME", "/home/p"}}));
    ASSERT_TRUE(explicitDir.options) << explicitDir.error;
    EXPECT_EQ(explicitDir.options->dataDir, "/d");
    EXPECT_EQ(explicitDir.options->cacheDir, "/d/cache");
    EXPECT_EQ(explicitDir.options->configDir, "/d");
}

TEST(Options, RefusesBadInputWithAOneLineReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each text is matched as a part of the message, so a case may give only its beginning. When
    // two modes clash, the one given later is named first. 315537897601 is one second above the
    // longest run accepted, so it tests the limit itself, while 1e300 lies far outside it. With
    // several persona options but no --bot, the expected message names --bot-videos, the first one
    // given.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "soon"}, "--seconds expects a number of seconds, not 'soon'"},
        {{"--seconds", "-1"}, "--seconds expects a number"},
        {{"--seconds", "inf"}, "--seconds expects a number"},
        {{"--seconds", "1,5"}, "--seconds expects a number"},
        {{"--seconds", "1e300"}, "--seconds 1e300 is beyond what the clocks hold"},
        {{"--seconds", "315537897601"}, "--seconds 315537897601 is beyond what the clocks hold"},
        {{"--seed", "-3"}, "--seed expects a whole number"},
        {{"--seed", "1.5"}, "--seed expects a whole number"},
        {{"--seed", "99999999999999999999999"}, "--seed expects a whole number"},
        {{"--now", "2026-01-01 10:00"}, "--now expects a date and time"},
        {{"--now", "2026-01-01T10:00:00"}, "--now expects a date and time"},  // no zone: no instant
        {{"--log-level", "debug"}, "--log-level expects info, warning or error"},
        {{"--headless", "--window"}, "--window cannot be combined with --headless"},
        {{"--window", "--headless"}, "--headless cannot be combined with --window"},
        {{"--bot=yes"}, "--bot takes no value"},
        {{"--bot", "--bot-videos", "sometimes"}, "--bot-videos expects yes or no, not 'sometimes'"},
        {{"--bot", "--bot-ad-close", "-2"}, "--bot-ad-close expects a number of seconds"},
        {{"--bot", "--bot-patience", "0"}, "--bot-patience expects more than 0 seconds"},
        {{"--bot", "--bot-patience", "1e300"}, "--bot-patience 1e300 is beyond what the clocks hold"},
        {{"--bot-patience", "20"}, "--bot-patience needs --bot"},
        {{"--bot-videos=no", "--bot-ad-close=3"}, "--bot-videos needs --bot"},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--scene="}, "--scene expects a scene name"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window"},
    };
    for (const auto& c : cases) {
        auto parsed = Parse(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << "got: " << parsed.error;
        // The reason must fit on one line, whatever the argument was.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(Options, HelpListsTheOptionsButNotTheHiddenScene) {
    // An empty environment would normally be refused for lack of a data folder, as the folder
    // cases show, so success here means that help comes before that check.
    for (const char* flag : {"--help", "-h"}) {
        // Asked for, the help is given whatever else is wrong (here: no data folder).
        auto parsed = ParseOptions({flag}, Env({}));
        ASSERT_TRUE(parsed.options) << flag << ": " << parsed.error;
        EXPECT_TRUE(parsed.options->help) << flag;
    }
    std::string usage = UsageText();
    for (const char* name : {"--headless", "--window", "--data-dir", "--resources", "--seconds", "--screenshot", "--script",
                             "--events", "--state", "--seed", "--now", "--device", "--bot", "--bot-videos", "--bot-ad-close",
                             "--bot-patience", "--log-level", "--version"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    // --scene is accepted by the parser, as the first test shows, but must stay out of the help
    // text.
    EXPECT_EQ(usage.find("--scene"), std::string::npos);
}

TEST(Options, VersionAndTheLongestRun) {
    // Like the help, the version is given without any data folder.
    auto version = ParseOptions({"--version"}, Env({}));
    ASSERT_TRUE(version.options) << version.error;
    EXPECT_TRUE(version.options->version);
    // rfind with position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_EQ(VersionText().rfind("popit ", 0), 0u) << VersionText();

    // The largest value accepted, one below the refused 315537897601; it must come through as
    // exactly MaxSeconds, without rounding.
    auto longest = Parse({"--seconds", "315537897600"});
    ASSERT_TRUE(longest.options) << longest.error;
    EXPECT_EQ(longest.options->seconds, MaxSeconds);
}
