/*
 * Books the reminders under fixed ids through the platform's current notification service, and
 * does nothing when there is none. All fire times are counted from a single reading of the local
 * clock.
 */
#include "game/play/NotificationGenerator.h"

#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/WallClock.h"
#include "platform/LocalNotifications.h"

// Both night bounds are inclusive whole hours. Launched at 03:30 on the 10th, the one-day reminder
// comes at 22:00 on the 11th; launched at 08:00, it comes at 08:00 on the 11th.
engine::DateTime NotificationGenerator::GetFireTime(engine::DateTime now, int days) {
    const int hour = now.Hour();
    if (hour >= NightFrom && hour <= NightTo) return now.Date().AddDays(days).AddSeconds(EveningHour * 3600.0);
    return now.AddDays(days);
}

void NotificationGenerator::CleanUp() {
    const auto service = platform::LocalNotifications::Current();
    if (!service) return;
    // The status test spares reminders still waiting to fire, which would otherwise be lost
    // whenever the app regains focus.
    for (int id : {D1_ID, D3_ID, D7_ID})
        if (service->Status(id) == platform::NotificationStatus::Delivered) service->Cancel(id);
}

void NotificationGenerator::OnStart() {
    const auto service = platform::LocalNotifications::Current();
    if (!service) return;
    // The channel and the three reminders each store the list: one batch for the background
    // writer, so the world's first frame does not wait on four flushes to disk.
    engine::AtomicWriteBatch batch;
    service->RegisterChannel({CHANNEL_ID, ChannelName, ChannelDescription, platform::NotificationImportance::Default});
    CleanUp();
    const engine::DateTime now = engine::Engine::Current().GetWallClock().NowLocal();
    const struct {
        int id;
        const char* body;
        int days;
    } reminders[] = {{D1_ID, Day1Body, 1}, {D3_ID, Day3Body, 3}, {D7_ID, Day7Body, 7}};
    for (const auto& r : reminders) {
        platform::LocalNotification n;
        n.id = r.id;
        n.channel = CHANNEL_ID;
        n.title = Day1Title;
        n.text = r.body;
        n.smallIcon = SmallIcon;
        n.largeIcon = LargeIcon;
        n.fireTime = GetFireTime(now, r.days);
        service->Send(n);
    }
}

void NotificationGenerator::OnAppFocus(bool focused) {
    if (focused) CleanUp();
}
