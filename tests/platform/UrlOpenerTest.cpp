/*
 * Runs a table of links through the opener and checks that its return value, its Opened event, its
 * log and its journal agree on which were opened. A link has to pass both a test of its scheme and
 * a test of its characters.
 */
#include <gtest/gtest.h>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "platform/Journal.h"
#include "platform/UrlOpener.h"

using namespace platform;

TEST(UrlOpener, OpensOnlyWebAndStoreLinks) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme is compared without regard to case, and https without the two slashes is refused.
    // A space or a line break refuses a link even when its scheme is allowed.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.talvane.other", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https:example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"", false},
    };
    engine::Engine e;
    std::vector<std::string> opened;
    auto key = UrlOpener::Opened().Add([&](const std::string& url) { opened.push_back(url); });
    engine::Console::StartCapture();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        engine::Console::ClearCaptured();
        EXPECT_EQ(UrlOpener::OpenUrl(c.url), c.opened) << c.url;
        // Compared for equality, so a missing warning on a refused link fails, and so does a stray
        // one on an opened link.
        EXPECT_EQ(engine::Console::HasCaptured(engine::LogLevel::Warning, "Refused"), !c.opened) << c.url;
        if (c.opened) expected.push_back(c.url);
    }
    engine::Console::StopCapture();
    UrlOpener::Opened().Remove(key);
    EXPECT_EQ(opened, expected);

    // Every request is journaled, a refused one with its error.
    auto calls = Journal::Calls("UrlOpener", "OpenUrl");
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_EQ(calls[0].args.at(0).AsString(), "https://example.org/privacy");
    EXPECT_EQ(calls[0].error, "");
    EXPECT_EQ(calls[3].error, "refused");
}
