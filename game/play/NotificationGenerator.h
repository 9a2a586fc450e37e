#pragma once
#include "engine/Component.h"
#include "engine/DateTime.h"

// Calls the player back: at every launch it schedules reminders one, three and seven days later
// (replacing the previous launch's), and it clears reminders already delivered from the tray at
// the start and whenever the app regains focus.
class NotificationGenerator : public engine::Component {
public:
    ENGINE_COMPONENT(NotificationGenerator)
    static constexpr const char* CHANNEL_ID = "zom_noti";
    static constexpr const char* ChannelName = "Brindlewick";
    static constexpr const char* ChannelDescription = "Notification of ZOM";
    static constexpr int D1_ID = 1001;
    static constexpr int D3_ID = 1003;
    static constexpr int D7_ID = 1007;
    static constexpr const char* Day1Title = "Kiss time!";
    static constexpr const char* Day1Body = "Honey, it's time to come back\u2764\uFE0F";
    static constexpr const char* Day3Body = "Miss me? Kiss me\u2764\uFE0F";
    static constexpr const char* Day7Body = "Kiss me as if it were the last time\U0001F618";
    static constexpr const char* SmallIcon = "icon_0";
    static constexpr const char* LargeIcon = "icon_1";
    // Launched from 02:00 to 07:59, a reminder comes at this hour of its day instead.
    static constexpr int NightFrom = 2;
    static constexpr int NightTo = 7;
    static constexpr int EveningHour = 22;

    // Now plus N days; in the small hours of the night, 22:00:00 on the calendar day N days on.
    static engine::DateTime GetFireTime(engine::DateTime now, int days);
    static void CleanUp();

protected:
    void OnStart() override;
    void OnAppFocus(bool focused) override;
};
