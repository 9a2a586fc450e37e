#include "platform/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/WallClock.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"

namespace platform {
namespace {
const char* const Target = "LocalNotifications";

EngineScoped<LocalNotifications>& Scoped() {
    static EngineScoped<LocalNotifications> scoped([] {
        const auto& dir = engine::Engine::Current().Config().dataDir;
        return std::make_shared<LocalNotifications>(dir.empty() ? std::filesystem::path() : dir / LocalNotifications::FileName);
    });
    return scoped;
}

int64_t NowUtcMicros() {
    if (engine::Engine::HasCurrent()) return engine::Engine::Current().GetWallClock().NowUtc().unixMicros;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

engine::DateTime ReadFireTime(const engine::Json& j) {
    auto t = engine::ParseIso8601(j.get<std::string>());
    if (!t) throw std::invalid_argument("fire time \"" + j.get<std::string>() + "\" is not an ISO 8601 time");
    return *t;
}
}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path file) : _file(std::move(file)) { Load(); }

std::shared_ptr<LocalNotifications> LocalNotifications::Current() { return Scoped().Get(); }
void LocalNotifications::SetCurrent(std::shared_ptr<LocalNotifications> service) { Scoped().Set(std::move(service)); }

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Journal::Record(Target, "RegisterChannel",
                    {channel.id, channel.name, channel.description, static_cast<int32_t>(channel.importance)});
    if (!_available) return;
    auto it = std::find_if(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != _channels.end()) *it = channel;
    else _channels.push_back(channel);
    Save();
}

bool LocalNotifications::Send(const LocalNotification& n) {
    Journal::Record(Target, "Send",
                    {n.id, n.channel, n.title, n.text, n.smallIcon, n.largeIcon, engine::FormatIso8601(n.fireTime)});
    if (!_available) return false;
    bool known = std::any_of(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == n.channel; });
    if (!known) {
        engine::Console::Error("Notification " + std::to_string(n.id) + " not sent: no channel '" + n.channel + "'");
        return false;
    }
    auto it = std::find_if(_notifications.begin(), _notifications.end(), [&](const auto& e) { return e.id == n.id; });
    if (it != _notifications.end()) *it = n;
    else _notifications.push_back(n);
    Save();
    return true;
}

NotificationStatus LocalNotifications::Status(int32_t id) const {
    Journal::Record(Target, "Status", {id});
    if (!_available) return NotificationStatus::Unavailable;
    auto n = Find(id);
    if (!n) return NotificationStatus::Unknown;
    return NowUtcMicros() >= n->fireTime.unixMicros ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

void LocalNotifications::Cancel(int32_t id) {
    Journal::Record(Target, "Cancel", {id});
    if (!_available) return;
    if (std::erase_if(_notifications, [&](const auto& e) { return e.id == id; }) > 0) Save();
}

void LocalNotifications::CancelAll() {
    Journal::Record(Target, "CancelAll");
    if (!_available || _notifications.empty()) return;
    _notifications.clear();
    Save();
}

std::vector<NotificationChannel> LocalNotifications::Channels() const { return _channels; }

std::optional<LocalNotification> LocalNotifications::Find(int32_t id) const {
    for (const auto& n : _notifications)
        if (n.id == id) return n;
    return std::nullopt;
}

engine::Json LocalNotifications::ToJson() const {
    engine::Json channels = engine::Json::array();
    for (const auto& c : _channels)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", static_cast<int32_t>(c.importance)}});
    engine::Json notifications = engine::Json::array();
    for (const auto& n : _notifications)
        notifications.push_back({{"id", n.id},
                                 {"channel", n.channel},
                                 {"title", n.title},
                                 {"text", n.text},
                                 {"smallIcon", n.smallIcon},
                                 {"largeIcon", n.largeIcon},
                                 {"fireTime", engine::FormatIso8601(n.fireTime)}});
    return {{"channels", std::move(channels)}, {"notifications", std::move(notifications)}};
}

void LocalNotifications::Save() const {
    if (_file.empty()) return;
    engine::WriteFileAtomically(_file, ToJson().dump(2));
}

void LocalNotifications::Load() {
    if (_file.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return;
    auto text = engine::ReadFile(_file);
    std::optional<engine::Json> parsed = text ? engine::ParseJson(*text) : std::nullopt;
    engine::Json root = parsed ? std::move(*parsed) : engine::Json();
    if (!root.is_object()) {
        engine::Console::Error("Notification schedule " + _file.string() + " is unreadable; starting with none");
        return;
    }
    // One bad entry costs only that entry.
    for (const auto& c : root.value("channels", engine::Json::array())) {
        try {
            _channels.push_back({c.at("id").get<std::string>(), c.value("name", ""), c.value("description", ""),
                                 static_cast<NotificationImportance>(c.value("importance", 3))});
        } catch (const std::exception& e) {
            engine::Console::Warning(std::string("Notification channel entry skipped: ") + e.what());
        }
    }
    for (const auto& j : root.value("notifications", engine::Json::array())) {
        try {
            LocalNotification n;
            n.id = j.at("id").get<int32_t>();
            n.channel = j.value("channel", "");
            n.title = j.value("title", "");
            n.text = j.value("text", "");
            n.smallIcon = j.value("smallIcon", "");
            n.largeIcon = j.value("largeIcon", "");
            n.fireTime = ReadFireTime(j.at("fireTime"));
            _notifications.push_back(std::move(n));
        } catch (const std::exception& e) {
            engine::Console::Warning(std::string("Notification entry skipped: ") + e.what());
        }
    }
}

}  // namespace platform
