/*
 * Holds notification channels and scheduled notifications in two lists and mirrors them to a JSON
 * file. The constructor loads the file, and changes to the lists rewrite it through Save.
 * ParseSchedule reads back what ToJson writes, so their member names must agree. A channel has to
 * be registered before Send accepts a notification for it. Nothing fires when a notification falls
 * due: Status compares its fire time with the clock when asked.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>
#include <climits>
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
    // An empty data folder must give an empty path, not a bare file name, which would land in the
    // working directory.
    static EngineScoped<LocalNotifications> scoped([] {
        const auto& dir = engine::Engine::Current().Config().dataDir;
        return std::make_shared<LocalNotifications>(dir.empty() ? std::filesystem::path() : dir / LocalNotifications::FileName);
    });
    return scoped;
}

// The engine's clock comes first, so delivery follows the engine's idea of time; the system clock
// serves only when no engine runs. Both count microseconds.
int64_t NowUtcMicros() {
    if (engine::Engine::HasCurrent()) return engine::Engine::Current().GetWallClock().NowUtc().unixMicros;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path file) : _file(std::move(file)) { Load(); }

std::shared_ptr<LocalNotifications> LocalNotifications::Current() { return Scoped().Get(); }
void LocalNotifications::SetCurrent(std::shared_ptr<LocalNotifications> service) { Scoped().Set(std::move(service)); }

// A channel whose id is already known is overwritten in place and keeps its position in the list.
// The call is journaled even when the service is unavailable.
void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Journal::Record(Target, "RegisterChannel",
                    {channel.id, channel.name, channel.description, static_cast<int32_t>(channel.importance)});
    if (!_available) return;
    auto it = std::find_if(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != _channels.end()) *it = channel;
    else _channels.push_back(channel);
    Save();
}

// Journals first, so refused calls are recorded too. A fire time in the past is accepted, and
// Status then answers Delivered at once.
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

// Unavailable comes before any lookup, even for an id that is in the list. The fire time itself
// counts as delivered: for one at 1000 microseconds, a clock at 999 gives Scheduled and at 1000
// Delivered.
NotificationStatus LocalNotifications::Status(int32_t id) const {
    Journal::Record(Target, "Status", {id});
    if (!_available) return NotificationStatus::Unavailable;
    auto n = Find(id);
    if (!n) return NotificationStatus::Unknown;
    return NowUtcMicros() >= n->fireTime.unixMicros ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

// Removes scheduled and delivered notifications alike, after which Status answers Unknown. The
// file is rewritten only if something was removed.
void LocalNotifications::Cancel(int32_t id) {
    Journal::Record(Target, "Cancel", {id});
    if (!_available) return;
    if (std::erase_if(_notifications, [&](const auto& e) { return e.id == id; }) > 0) Save();
}

void LocalNotifications::CancelAll() {
    Journal::Record(Target, "CancelAll");
    // With nothing to clear the file is left alone. Channels are kept either way.
    if (!_available || _notifications.empty()) return;
    _notifications.clear();
    Save();
}

std::vector<NotificationChannel> LocalNotifications::Channels() const { return _channels; }

// Hands out a copy, leaves no journal entry and ignores availability, which is why Status checks
// that itself.
std::optional<LocalNotification> LocalNotifications::Find(int32_t id) const {
    for (const auto& n : _notifications)
        if (n.id == id) return n;
    return std::nullopt;
}

// Importance goes out as its number and the fire time as ISO 8601 text, the forms ParseSchedule
// expects. Renumbering the enum would change the meaning of files already written.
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

// Writes the whole schedule, so it has to be called after the lists were changed. An in-memory
// service stops at the empty path.
void LocalNotifications::Save() const {
    if (_file.empty()) return;
    engine::WriteFileAtomically(_file, ToJson().dump(2));
}

namespace {

// A member that must be there with its kind; one of another kind or out of range is an error.
std::string Text(const engine::Json& j, const char* key, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) throw std::invalid_argument(std::string("no ") + key);
        return {};
    }
    // A member set to null is present but no text, so it fails the entry even where leaving it out
    // would be fine.
    if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is no text");
    return it->get<std::string>();
}

// The fallback covers only a missing member. A present but bad value throws: importance 9 drops
// the channel and does not become 3.
int32_t Integer(const engine::Json& j, const char* key, int64_t min, int64_t max, std::optional<int32_t> fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (fallback) return *fallback;
        throw std::invalid_argument(std::string("no ") + key);
    }
    if (!it->is_number_integer()) throw std::invalid_argument(std::string(key) + " is no integer");
    // Unsigned values above INT64_MAX are capped before the cast. Otherwise 18446744073709551615
    // would turn into -1 and pass as a valid id; capped, it fails the range check.
    const int64_t v = it->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                                               : it->get<int64_t>();
    if (v < min || v > max) throw std::invalid_argument(std::string(key) + " is out of range");
    // Loses nothing as long as callers pass bounds that fit in 32 bits, as both calls below do.
    return static_cast<int32_t>(v);
}

}  // namespace

std::optional<LocalNotifications::Schedule> LocalNotifications::ParseSchedule(std::string_view text) {
    std::optional<engine::Json> parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const engine::Json& root = *parsed;
    Schedule schedule;
    // A missing or non-array member counts as an empty list, so "{}" parses to an empty schedule
    // and not to a failure.
    auto list = [&](const char* key) {
        auto it = root.find(key);
        return it != root.end() && it->is_array() ? *it : engine::Json::array();
    };
    // One bad entry costs only that entry.
    for (const auto& c : list("channels")) {
        try {
            if (!c.is_object()) throw std::invalid_argument("not an object");
            // The range 0 to 4 matches NotificationImportance from None to High, which keeps the
            // cast on a named value; a missing importance becomes 3, Default.
            schedule.channels.push_back({Text(c, "id", true), Text(c, "name", false), Text(c, "description", false),
                                         static_cast<NotificationImportance>(Integer(c, "importance", 0, 4, 3))});
        } catch (const std::exception& e) {
            engine::Console::Warning(std::string("Notification channel entry skipped: ") + e.what());
        }
    }
    for (const auto& j : list("notifications")) {
        try {
            if (!j.is_object()) throw std::invalid_argument("not an object");
            LocalNotification n;
            // Only id and fireTime must be there; other texts left out become empty. The entry
            // joins the schedule after its last check, so a throw leaves nothing half-read behind.
            n.id = Integer(j, "id", INT32_MIN, INT32_MAX, std::nullopt);
            n.channel = Text(j, "channel", false);
            n.title = Text(j, "title", false);
            n.text = Text(j, "text", false);
            n.smallIcon = Text(j, "smallIcon", false);
            n.largeIcon = Text(j, "largeIcon", false);
            auto t = engine::ParseIso8601(Text(j, "fireTime", true));
            if (!t) throw std::invalid_argument("the fire time is not an ISO 8601 time");
            n.fireTime = *t;
            schedule.notifications.push_back(std::move(n));
        } catch (const std::exception& e) {
            engine::Console::Warning(std::string("Notification entry skipped: ") + e.what());
        }
    }
    return schedule;
}

// A missing file leaves both lists empty without a message, while an unreadable one does so with
// an error. Loading never writes, so entries skipped in parsing stay in the file until the next
// Save.
void LocalNotifications::Load() {
    if (_file.empty()) return;
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined is treated as
    // a missing file.
    if (!std::filesystem::exists(_file, ec)) return;
    auto text = engine::ReadFile(_file);
    std::optional<Schedule> schedule = text ? ParseSchedule(*text) : std::nullopt;
    if (!schedule) {
        engine::Console::Error("Notification schedule " + _file.string() + " is unreadable; starting with none");
        return;
    }
    _channels = std::move(schedule->channels);
    _notifications = std::move(schedule->notifications);
}

}  // namespace platform
