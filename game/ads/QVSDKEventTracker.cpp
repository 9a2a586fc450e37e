/*
 * Translates game events into QVSDK analytics events. Initialize takes the land count from the
 * saved data and subscribes the handlers; from then on the count is kept here, one step per
 * unlocked land. The level in every report is derived from it, so it must be read before the first
 * event arrives.
 */
#include "game/ads/QVSDKEventTracker.h"

#include <string>

#include "engine/Format.h"
#include "game/data/GameData.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "sdk/QVSDK.h"

using Orvane::TL::EventBroadcaster;
using Talvane::HyperCasual::AnalyticsParameters;
using Talvane::HyperCasual::QVSDK;

namespace {
// The level is padded to two digits: level 3 with "start" gives "level_03_start".
std::string Numbered(int level, const char* suffix) { return engine::Format("level_{0:00}_", level) + suffix; }
}  // namespace

void QVSDKEventTracker::Initialize() {
    _landCount = GameData::Instance().LandCount();
    // Only a player without lands gets a level start here; for others the level's start belongs to
    // the unlock that opened it.
    if (_landCount == 0) SendLevelStart(1);
    EventBroadcaster::Unsubscribe(&QVSDKEventTracker::OnLandUnlocked);
    EventBroadcaster::Unsubscribe(&QVSDKEventTracker::OnUpgrade);
    EventBroadcaster::Unsubscribe(&QVSDKEventTracker::OnTutorialCompleted);
    EventBroadcaster::Subscribe(&QVSDKEventTracker::OnLandUnlocked);
    EventBroadcaster::Subscribe(&QVSDKEventTracker::OnUpgrade);
    EventBroadcaster::Subscribe(&QVSDKEventTracker::OnTutorialCompleted);
}

void QVSDKEventTracker::SendLevelStart(int level) {
    QVSDK::SendEvent("level_start", {{"level_id", std::to_string(level)}, {"attempt", std::string("0")}});
    if (level <= NumberedLevels) QVSDK::SendEvent(Numbered(level, "start"), AnalyticsParameters{});
}

void QVSDKEventTracker::SendLevelEnd(int level) {
    QVSDK::SendEvent("level_end", {{"result", std::string("win")},
                                   {"attempt", std::string("0")},
                                   {"level_id", std::to_string(level)},
                                   {"new_highscore", std::string("no")},
                                   {"ads_watched_to_continue", std::string("0")},
                                   {"result_range", std::string("100")},
                                   {"distance", int32_t{0}}});
    QVSDK::SendEvent("level_unlocked", {{"level_id", std::to_string(level + 1)}});
    // Level 20 is the last with a numbered end, and it still reports "level_21_unlocked", although
    // level 21 gets no numbered start.
    if (level <= NumberedLevels) {
        QVSDK::SendEvent(Numbered(level, "end"), AnalyticsParameters{});
        QVSDK::SendEvent(Numbered(level + 1, "unlocked"), AnalyticsParameters{});
    }
}

void QVSDKEventTracker::OnLandUnlocked(const GameEvents::LandUnlocked&) {
    // The end must be sent before the count moves. With two lands, this ends level 3, raises the
    // count to 3 and starts level 4.
    SendLevelEnd(_landCount + 1);
    ++_landCount;
    SendLevelStart(_landCount + 1);
}

void QVSDKEventTracker::OnUpgrade(const GameEvents::Upgrade& event) {
    QVSDK::SendEvent("upgrade", {{"upgrade_name", event.name},
                                 {"upgrade_currency", event.currency},
                                 {"upgrade_cost", int32_t{event.cost}},
                                 {"max_level_id", int32_t{_landCount + 1}}});
    // An upgrade paid for with an ad is reported twice, as an upgrade and as a video.
    if (event.currency == "ad")
        QVSDK::SendEvent("video_for_upgrade", {{"max_level_id", int32_t{_landCount + 1}}, {"upgrade_name", event.name}});
}

void QVSDKEventTracker::OnTutorialCompleted(const GameEvents::TutorialCompleted& event) {
    QVSDK::SendEvent("tutorial_completed", {{"step", event.step}});
}
