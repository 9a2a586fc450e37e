/*
 * Checks when the return reminders fire, how a launch schedules them and how the platform's
 * notification store copes with damaged files. The first test feeds fixed launch times straight
 * into the date rule. The second runs the generator in an engine with a set clock, lets it replace
 * reminders left by an earlier launch, then moves the clock and toggles the focus to see which
 * ones are cleared. The third builds the store from broken JSON and counts the entries that
 * survive.
 */
#include <gtest/gtest.h>

#include "engine/Scenes.h"
#include "game/play/NotificationGenerator.h"
#include "platform/LocalNotifications.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::At;

// The text must be a valid ISO 8601 time, because the parsed value is dereferenced without a
// check. The result goes back to text, so the cases compare the offset as well as the time.
std::string FireTime(const char* now, int days) {
    return engine::FormatIso8601(NotificationGenerator::GetFireTime(*engine::ParseIso8601(now), days));
}

}  // namespace

TEST(NotificationGenerator, RemindersComeNDaysLaterOrAtTenInTheEveningWhenLaunchedInTheSmallHours) {
    struct Case {
        const char* now;
        int days;
        const char* fire;
    };
    // A launch from 02:00 up to but not including 08:00 local time moves the reminder to 22:00 on
    // the target day; any other launch keeps its time of day. So 03:10 on January 30 plus three
    // days gives February 2 at 22:00, while 01:59 and 08:00 stay as they are.
    const Case cases[] = {
        {"2026-01-10T14:30:00.0000000+02:00", 1, "2026-01-11T14:30:00.0000000+02:00"},
        {"2026-01-10T14:30:00.0000000+02:00", 7, "2026-01-17T14:30:00.0000000+02:00"},
        {"2026-01-30T03:10:00.0000000+01:00", 1, "2026-01-31T22:00:00.0000000+01:00"},
        {"2026-01-30T03:10:00.0000000+01:00", 3, "2026-02-02T22:00:00.0000000+01:00"},
        {"2026-01-30T03:10:00.0000000+01:00", 7, "2026-02-06T22:00:00.0000000+01:00"},
        {"2026-12-31T02:00:00.0000000-05:00", 1, "2027-01-01T22:00:00.0000000-05:00"},
        {"2026-03-01T07:59:59.0000000+00:00", 1, "2026-03-02T22:00:00.0000000+00:00"},
        {"2026-03-01T01:59:00.0000000+00:00", 1, "2026-03-02T01:59:00.0000000+00:00"},
        {"2026-03-01T08:00:00.0000000+00:00", 3, "2026-03-04T08:00:00.0000000+00:00"},
        {"2028-02-28T04:00:00.0000000+09:00", 1, "2028-02-29T22:00:00.0000000+09:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FireTime(c.now, c.days), c.fire) << c.now << " + " << c.days;
}

TEST(NotificationGenerator, EachLaunchSchedulesTheThreeRemindersAndClearsDeliveredOnesAtStartAndOnFocus) {
    gametest::TestGame game(gametest::ShippedResources(), "2026-01-10T14:30:00.0000000+02:00");
    engine::Engine& e = game.Engine();
    auto service = platform::LocalNotifications::Current();
    // Left over from an earlier launch: 1001 delivered yesterday, 1003 still to come.
    service->RegisterChannel({"zom_noti", "Brindlewick", "Notification of ZOM", platform::NotificationImportance::Default});
    service->Send({1001, "zom_noti", "t", "x", "", "", At("2026-01-09T10:00:00.0000000+02:00")});
    // This one has the id of a new reminder but an earlier time and another text, so the checks
    // below show that the launch replaces it and does not keep the old one.
    service->Send({1003, "zom_noti", "t", "x", "", "", At("2026-01-11T10:00:00.0000000+02:00")});
    e.GetScenes().Create("Reminders").AddComponent<NotificationGenerator>();
    e.Step();

    const auto channels = service->Channels();
    // The channel was registered above under the same id, so registering it again must not add a
    // second one.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].name, "Brindlewick");
    EXPECT_EQ(channels[0].importance, platform::NotificationImportance::Default);
    const struct {
        int id;
        const char* text;
        const char* fire;
    } expected[] = {
        {1001, "Honey, it's time to come back\xE2\x9D\xA4\xEF\xB8\x8F", "2026-01-11T14:30:00"},
        {1003, "Miss me? Kiss me\xE2\x9D\xA4\xEF\xB8\x8F", "2026-01-13T14:30:00"},
        {1007, "Kiss me as if it were the last time\xF0\x9F\x98\x98", "2026-01-17T14:30:00"},
    };
    for (const auto& x : expected) {
        auto n = service->Find(x.id);
        ASSERT_TRUE(n) << x.id;
        EXPECT_EQ(n->title, "Kiss time!");
        EXPECT_EQ(n->text, x.text);
        EXPECT_EQ(n->channel, "zom_noti");
        EXPECT_EQ(n->smallIcon, "icon_0");
        EXPECT_EQ(n->largeIcon, "icon_1");
        // The first 19 characters are the date and the time to the second; the fraction and the
        // offset are cut off.
        EXPECT_EQ(engine::FormatIso8601(n->fireTime).substr(0, 19), x.fire);
    }

    // Two days later the first reminder is in the tray: losing the focus leaves it, regaining it clears it.
    e.GetWallClock().Jump(2 * 86400);
    e.SendAppFocus(false);
    e.Step();
    EXPECT_EQ(service->Status(1001), platform::NotificationStatus::Delivered);
    e.SendAppFocus(true);
    e.Step();
    EXPECT_EQ(service->Status(1001), platform::NotificationStatus::Unknown);
    EXPECT_EQ(service->Status(1003), platform::NotificationStatus::Scheduled);
}

TEST(LocalNotificationsFile, AnUnreadableScheduleStartsEmptyAndBadEntriesAreSkipped) {
    gametest::TempFolder folder;
    struct Case {
        const char* text;
        size_t notifications;
    };
    // A file that is no JSON, or whose list is a number, gives nothing. In the third case only id
    // 3 survives, since 1e300 fits no id and "soon" is no time. In the last, a title that is not
    // text drops the entry.
    const Case cases[] = {
        {"not json", 0},
        {R"({"notifications": 5})", 0},
        {R"({"notifications": [{"id": 1e300, "fireTime": "2026-01-01T00:00:00Z"}, {"id": 2, "fireTime": "soon"},
                               {"id": 3, "fireTime": "2026-01-01T00:00:00Z"}]})", 1},
        {R"({"channels": [{"id": 7}, {"name": "x"}], "notifications": [{"id": 4, "fireTime": "2026-01-01T00:00:00Z",
                           "title": 5}]})", 0},
    };
    engine::Console::StartCapture();
    for (const Case& c : cases) {
        // The store reads its file when it is constructed, so each case writes the file first and
        // then makes a new store.
        folder.Put("notifications.json", c.text);
        platform::LocalNotifications service(folder.path / "notifications.json");
        size_t count = 0;
        for (int id : {1, 2, 3, 4}) count += service.Find(id).has_value();
        EXPECT_EQ(count, c.notifications) << c.text;
    }
    engine::Console::StopCapture();
}
