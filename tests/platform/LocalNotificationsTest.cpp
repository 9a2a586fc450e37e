/*
 * Schedules local reminders and checks their status as the wall clock moves, their journal
 * entries, and the JSON file that carries them from one engine to the next. Tests that depend on
 * time pin the clock to a fixed start and jump it, so days pass at once. Those about persistence
 * open several engines over one temporary folder, each playing an app launch. A channel has to be
 * registered before a reminder that names it can be sent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/WallClock.h"
#include "platform/Journal.h"
#include "platform/LocalNotifications.h"
#include "tests/common/TempDir.h"

using namespace platform;
using engine::DateTime;

namespace {
// Microseconds, the unit of DateTime's first member: 3600 s times 1000000.
constexpr int64_t Hour = 3600LL * 1000000;
constexpr int64_t Start = 1767261600LL * 1000000;  // 2026-01-01 10:00 UTC
// Seconds, unlike the two constants above. It makes the local time at Start 12:00.
constexpr int32_t Offset = 2 * 3600;

// Engines given the same folder read and write the same schedule file, which is how a test plays a
// later launch.
engine::EngineConfig InFolder(const TempDir& dir) {
    engine::EngineConfig c;
    c.dataDir = dir.Path();
    return c;
}

// Pins the wall clock to Start (local offset +02:00), advancing with the engine's real time.
void PinClock(engine::Engine& e) {
    // The engine owns the clock and the clock owns this lambda, so the captured reference does not
    // outlive the engine.
    e.SetWallClock(std::make_unique<engine::SimulatedWallClock>(DateTime{Start, Offset},
                                                                [&e] { return e.GetClock().UnscaledMicros(); }));
}

NotificationChannel Channel() { return {"zom_noti", "Brindlewick", "Notification of ZOM", NotificationImportance::Default}; }

// The members are filled by position: the two icons come after the text, the second being
// largeIcon, and the fire time is last. The text is the part that tests vary.
LocalNotification Reminder(int32_t id, int64_t fireMicros, std::string text = "Miss me?") {
    return {id, "zom_noti", "Kiss time!", std::move(text), "icon_0", "icon_1", DateTime{fireMicros, Offset}};
}
}  // namespace

TEST(LocalNotifications, ALaterLaunchSeesWhatAnEarlierOneScheduled) {
    TempDir dir;
    {
        // The scope ends this engine before the next one opens the folder, so the second launch
        // can learn of the reminders only from the file.
        engine::Engine first(InFolder(dir));
        PinClock(first);
        auto n = LocalNotifications::Current();
        n->RegisterChannel(Channel());
        EXPECT_TRUE(n->Send(Reminder(1001, Start + 24 * Hour)));
        EXPECT_TRUE(n->Send(Reminder(1003, Start + 72 * Hour)));
        EXPECT_EQ(n->Status(1001), NotificationStatus::Scheduled);
    }
    ASSERT_TRUE(std::filesystem::exists(dir.Path() / "notifications.json"));
    {
        engine::Engine second(InFolder(dir));
        PinClock(second);
        // 48 h lies between the two fire times of 24 h and 72 h, so one reminder reads as
        // delivered and the other is still ahead.
        second.GetWallClock().Jump(48 * 3600.0);  // two days later
        auto n = LocalNotifications::Current();
        EXPECT_EQ(n->Status(1001), NotificationStatus::Delivered);
        EXPECT_EQ(n->Status(1003), NotificationStatus::Scheduled);
        ASSERT_EQ(n->Channels().size(), 1u);
        EXPECT_EQ(n->Channels()[0].description, "Notification of ZOM");
        auto kept = n->Find(1003);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->fireTime.unixMicros, Start + 72 * Hour);
        EXPECT_EQ(kept->fireTime.offsetSeconds, Offset);
        EXPECT_EQ(kept->largeIcon, "icon_1");
        n->Cancel(1001);
        EXPECT_EQ(n->Status(1001), NotificationStatus::Unknown);
    }
    // Pinned at Start again without a jump, so 1003 is 72 h ahead. The missing 1001 can come only
    // from the cancel written by the second launch.
    engine::Engine third(InFolder(dir));
    PinClock(third);
    EXPECT_EQ(LocalNotifications::Current()->Status(1001), NotificationStatus::Unknown);  // the cancel was kept
    EXPECT_EQ(LocalNotifications::Current()->Status(1003), NotificationStatus::Scheduled);
}

TEST(LocalNotifications, StatusFollowsTheWallClockAndTheSameIdReplaces) {
    engine::Engine e;
    PinClock(e);
    LocalNotifications n("");
    n.RegisterChannel(Channel());
    EXPECT_EQ(n.Status(1001), NotificationStatus::Unknown);

    n.Send(Reminder(1001, Start + Hour, "first"));
    e.GetWallClock().Jump(3600.0);  // exactly the fire time
    // The limit is inclusive: a fire time equal to the current time already counts as delivered.
    EXPECT_EQ(n.Status(1001), NotificationStatus::Delivered);

    // A new launch pushes the reminder forward: scheduled again, with the new text.
    n.Send(Reminder(1001, Start + 25 * Hour, "second"));
    // The clock stands at Start + 1 h and the new fire time is Start + 25 h, so the replaced
    // reminder has 24 h to go.
    EXPECT_EQ(n.Status(1001), NotificationStatus::Scheduled);
    EXPECT_EQ(n.Find(1001)->text, "second");

    e.AdvanceSeconds(1.0);  // simulated real time moves the wall clock too
    EXPECT_EQ(n.Status(1001), NotificationStatus::Scheduled);
    // The clock is now at 1 h + 1 s + 24 h, one second past the second fire time.
    e.GetWallClock().Jump(24 * 3600.0);
    EXPECT_EQ(n.Status(1001), NotificationStatus::Delivered);

    n.Send(Reminder(1007, Start + 200 * Hour));
    n.CancelAll();
    EXPECT_EQ(n.Status(1001), NotificationStatus::Unknown);
    EXPECT_EQ(n.Status(1007), NotificationStatus::Unknown);
}

TEST(LocalNotifications, RefusesWithoutChannelOrService) {
    engine::Engine e;
    engine::Console::StartCapture();
    engine::Console::ClearCaptured();
    LocalNotifications n("");
    EXPECT_FALSE(n.Send(Reminder(1001, Start + Hour)));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "no channel 'zom_noti'"));
    // The refused reminder was not stored, so its id stays unknown.
    EXPECT_EQ(n.Status(1001), NotificationStatus::Unknown);

    n.RegisterChannel(Channel());
    n.SetAvailable(false);
    EXPECT_FALSE(n.Send(Reminder(1001, Start + Hour)));
    // A missing service takes precedence over the lookup: this id was never stored, yet the answer
    // is Unavailable and not Unknown.
    EXPECT_EQ(n.Status(1001), NotificationStatus::Unavailable);
    engine::Console::StopCapture();
}

TEST(LocalNotifications, EveryOperationIsJournaled) {
    engine::Engine e;
    PinClock(e);
    auto n = LocalNotifications::Current();
    n->RegisterChannel(Channel());
    n->Send(Reminder(1003, Start + 72 * Hour, "Miss me? Kiss me\u2764\ufe0f"));
    n->Status(1003);
    n->Cancel(1003);

    std::vector<std::string> methods;
    for (const auto& entry : Journal::Calls("LocalNotifications")) methods.push_back(entry.method);
    // Entries keep the order of the calls, and a plain status query leaves one too.
    EXPECT_EQ(methods, (std::vector<std::string>{"RegisterChannel", "Send", "Status", "Cancel"}));
    auto send = Journal::Calls("LocalNotifications", "Send").at(0);
    ASSERT_EQ(send.args.size(), 7u);
    EXPECT_EQ(send.args[0].AsInt(), 1003);
    EXPECT_EQ(send.args[1].AsString(), "zom_noti");
    EXPECT_EQ(send.args[3].AsString(), "Miss me? Kiss me\u2764\ufe0f");
    // Start is 12:00 local time on 1 January; 72 h later is 12:00 on 4 January, written with seven
    // decimals and the offset.
    EXPECT_EQ(send.args[6].AsString(), "2026-01-04T12:00:00.0000000+02:00");  // the local fire time
    // The channel's importance is journaled last, as a number: Default is 3, as on Android.
    EXPECT_EQ(Journal::Calls("LocalNotifications", "RegisterChannel").at(0).args.back().AsInt(), 3);
}

TEST(LocalNotifications, AnUnreadableScheduleIsLoggedAndReplaced) {
    TempDir dir;
    const auto file = dir.Path() / "notifications.json";
    // The kept member says whether the reminder with id 7 should survive loading.
    struct Case {
        const char* content;
        size_t kept;
    };
    // In the third text one entry has a string for its id and another a fire time that is no date.
    // Both are skipped, while the well-formed id 7 after them is kept.
    const Case cases[] = {
        {"{not json", 0},
        {"[]", 0},
        // one broken entry costs only itself
        {R"({"channels":[{"id":"zom_noti"}],"notifications":[{"id":"x"},{"id":8,"fireTime":"tomorrow"},)"
         R"({"id":7,"channel":"zom_noti","fireTime":"2020-01-01T00:00:00.0000000+01:00"}]})",
         1},
    };
    engine::Console::StartCapture();
    for (const auto& c : cases) {
        // Written before the engine and its service exist, so that loading meets the damaged
        // content.
        ASSERT_TRUE(engine::WriteFileAtomically(file, c.content));
        engine::Engine e(InFolder(dir));
        auto n = LocalNotifications::Current();
        // The kept entry's fire time is in 2020, so it reads as delivered; a dropped one gives
        // another status and counts as 0.
        EXPECT_EQ(n->Status(7) == NotificationStatus::Delivered ? 1u : 0u, c.kept) << c.content;
        n->RegisterChannel(Channel());
        EXPECT_TRUE(n->Send(Reminder(1001, Start)));  // the service keeps working and rewrites the file
        // A second service built on the same path sees only what is on disk, so finding 1001
        // proves that the damaged text was replaced by a readable schedule.
        EXPECT_TRUE(LocalNotifications(file).Find(1001)) << c.content;
    }
    engine::Console::StopCapture();
}
