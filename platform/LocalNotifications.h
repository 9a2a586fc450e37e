#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Json.h"

namespace platform {

enum class NotificationStatus : int32_t { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };
enum class NotificationImportance : int32_t { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification {
    int32_t id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    engine::DateTime fireTime;  // local time; no repeat
};

// The device's local-notification service: channels and notifications scheduled by explicit id.
// A notification counts as delivered once the wall clock has passed its fire time, and stays in
// the tray until cancelled. The schedule is kept in "notifications.json" in the data folder, so
// a later launch sees what an earlier one scheduled. Every operation is journaled as a call to
// "LocalNotifications". Main thread.
class LocalNotifications {
public:
    static constexpr const char* FileName = "notifications.json";

    // An empty path keeps the schedule in memory only.
    explicit LocalNotifications(std::filesystem::path file);

    // The current engine's service, kept in its data folder.
    static std::shared_ptr<LocalNotifications> Current();
    static void SetCurrent(std::shared_ptr<LocalNotifications> service);

    // A device without the service answers Unavailable and schedules nothing.
    void SetAvailable(bool available) { _available = available; }
    bool IsAvailable() const { return _available; }

    void RegisterChannel(const NotificationChannel& channel);
    // Schedules the notification, replacing one with the same id. False (logged) when the service
    // is unavailable or the channel was never registered.
    bool Send(const LocalNotification& notification);
    NotificationStatus Status(int32_t id) const;
    void Cancel(int32_t id);
    void CancelAll();

    std::vector<NotificationChannel> Channels() const;
    std::optional<LocalNotification> Find(int32_t id) const;

    // The schedule kept in a file's text. False (nothing read) when the text is no JSON object;
    // an entry with a missing or mistyped member is left out with a warning.
    struct Schedule {
        std::vector<NotificationChannel> channels;
        std::vector<LocalNotification> notifications;
    };
    static std::optional<Schedule> ParseSchedule(std::string_view text);

private:
    void Load();
    void Save() const;
    engine::Json ToJson() const;

    std::filesystem::path _file;
    bool _available = true;
    std::vector<NotificationChannel> _channels;
    std::vector<LocalNotification> _notifications;
};

}  // namespace platform
