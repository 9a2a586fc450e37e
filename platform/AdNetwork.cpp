/*
 * Simulates ad networks: loads and shows return at once, and their outcomes arrive later through
 * timers and the listener attached for the surface. Load state lives in one slot per surface and
 * format, while one full-screen ad and one banner are shared by all surfaces. Timers are not
 * cancelled, so those for loads and shown ads carry a generation or show number and do nothing
 * once it is out of date. A rewarded ad runs from Show through the video's end to Reward, and the
 * viewer kind decides what leads to Finish.
 */
#include "platform/AdNetwork.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Scheduler.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"
#include "platform/UrlOpener.h"

namespace platform {

namespace {
// Mixed into the run's seed so the network's stream is not the game's.
constexpr uint64_t StreamSalt = 0xad5eed00c0ffee11ull;

// Load hands these out in turn, failed loads included, so with eight names the ninth load gets the
// first one again.
constexpr const char* Advertisers[] = {"Bubble Farm", "Tile Tycoon", "Sky Racer", "Merge Garden", "Word Harbor",
                                       "Castle Clash Mini", "Idle Bakery", "Puzzle Pier"};

// On this surface the placement given to Show is reported as the unit; other surfaces report the
// unit they loaded.
bool ByPlacement(const std::string& surface) { return surface == "IronSourceSdk"; }
}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "interstitial";
}

std::shared_ptr<AdNetwork> AdNetwork::Current() {
    static EngineScoped<AdNetwork> networks(
        [] { return std::make_shared<AdNetwork>(engine::Engine::Current().Config().seed); });
    return networks.Get();
}

AdNetwork::AdNetwork(uint64_t seed) : _random(seed ^ StreamSalt) {}

// Attaching again under the same name replaces the earlier listener.
void AdNetwork::Attach(const std::string& surface, AdNetworkListener listener) { _listeners[surface] = std::move(listener); }

void AdNetwork::Detach(const std::string& surface) { _listeners.erase(surface); }

// Null when nothing is attached. Timers look the listener up when they fire, so Detach silences
// pending answers without cancelling them.
AdNetworkListener* AdNetwork::ListenerOf(const std::string& surface) {
    auto it = _listeners.find(surface);
    return it == _listeners.end() ? nullptr : &it->second;
}

// The reference stays valid at least until a later call picks up a replaced profile. Timers
// therefore use values copied beforehand, or ask Peer again when they fire, as for the expiry and
// reward delays.
const AdFormatPeer& AdNetwork::Peer(AdFormat format) const {
    // Held while the answer is in use: the current profile may be replaced between runs.
    _profile = DeviceProfile::Current();
    const DeviceProfile* keep = _profile.get();
    switch (format) {
        case AdFormat::Interstitial: return keep->ads.interstitial;
        case AdFormat::Rewarded: return keep->ads.rewarded;
        case AdFormat::Banner: return keep->ads.banner;
    }
    return keep->ads.interstitial;
}

AdViewer AdNetwork::Viewer() const {
    auto profile = DeviceProfile::Current();
    return profile->ads.viewer ? *profile->ads.viewer : AdViewer{_defaultViewer, 0};
}

// Keeps the top 53 of 64 random bits and scales them by 2 to the minus 53, giving a value from 0
// up to but not including 1. Under a less-than test a chance of 1 thus always hits and a chance of
// 0 never does.
double AdNetwork::Draw() { return static_cast<double>(_random() >> 11) * 0x1.0p-53; }

double AdNetwork::Now() const {
    return engine::Engine::HasCurrent() ? engine::Engine::Current().GetClock().UnscaledTime() : 0;
}

// Without a current engine the callback is dropped. The callbacks capture a bare this, so the weak
// pointer lets them run only while the network that was current at scheduling still exists.
void AdNetwork::Later(double seconds, std::function<void()> fn) {
    if (!engine::Engine::HasCurrent()) return;
    std::weak_ptr<AdNetwork> alive = Current();
    engine::Engine::Current().GetScheduler().After(
        seconds,
        [alive, fn = std::move(fn)] {
            if (alive.lock()) fn();
        },
        true);
}

// Creates an idle slot on first use, where FindSlot leaves the map alone. References survive later
// insertions, since std::map does not move its elements.
AdNetwork::Slot& AdNetwork::SlotOf(const std::string& surface, AdFormat format) {
    return _slots[{surface, static_cast<int>(format)}];
}

const AdNetwork::Slot* AdNetwork::FindSlot(const std::string& surface, AdFormat format) const {
    auto it = _slots.find({surface, static_cast<int>(format)});
    return it == _slots.end() ? nullptr : &it->second;
}

void AdNetwork::Emit(const char* action, AdFormat format, const std::string& surface, const std::string& unit,
                     const engine::Json& more) const {
    if (engine::EventLog::Emitted().Empty()) return;
    engine::Json fields = {{"action", action}, {"format", AdFormatName(format)}, {"network", surface}};
    // Ad unit ids are the publisher's secrets; placements are plain names.
    if (ByPlacement(surface)) fields["placement"] = unit;
    else if (!unit.empty()) fields["adUnit"] = Journal::Redacted(unit);
    // Extra fields go in last, so one named like a common field replaces it.
    for (auto it = more.begin(); it != more.end(); ++it) fields[it.key()] = it.value();
    engine::EventLog::Emit("adNetwork", fields);
}

void AdNetwork::Initialize(const std::string& surface) {
    Later(DeviceProfile::Current()->ads.initLatencySeconds, [this, surface] {
        if (AdNetworkListener* l = ListenerOf(surface); l && l->initialized) l->initialized();
    });
}

void AdNetwork::Load(const std::string& surface, AdFormat format, const std::string& unit) {
    Slot& slot = SlotOf(surface, format);
    if (slot.loading) return;
    const AdFormatPeer& peer = Peer(format);
    slot.loading = true;
    // Starting a load gives up an ad already loaded in this slot, so loading and loaded are never
    // both true.
    slot.loaded = false;
    slot.unit = unit;
    uint64_t generation = ++slot.generation;
    // Counts the slot's loads, refused ones too, to index the scripted failures. With three codes
    // listed, loads 0, 1 and 2 fail with them and load 3 is the first to draw against fill. Empty
    // units and scripted failures use up no draw.
    int index = slot.loads++;
    std::optional<int32_t> failure;
    std::string message = peer.failMessage;
    if (unit.empty()) {
        failure = peer.failCode;
        message = "no ad unit id or application key";
    } else if (index < static_cast<int>(peer.loadFailures.size())) {
        failure = peer.loadFailures[static_cast<size_t>(index)];
    } else if (!(Draw() < peer.fill)) {
        failure = peer.failCode;
    }
    std::string advertiser = Advertisers[_advertisers++ % std::size(Advertisers)];
    Later(peer.loadLatencySeconds, [this, surface, format, unit, generation, failure, message, advertiser] {
        Slot& s = SlotOf(surface, format);
        // A newer generation means the slot was reset or reloaded meanwhile, so this answer must
        // not touch it.
        if (s.generation != generation || !s.loading) return;
        s.loading = false;
        AdNetworkListener* l = ListenerOf(surface);
        if (failure) {
            Emit("load_failed", format, surface, unit, {{"code", *failure}, {"message", message}});
            if (l && l->loadFailed) l->loadFailed(format, unit, *failure, message);
            return;
        }
        s.loaded = true;
        s.advertiser = advertiser;
        Emit("loaded", format, surface, unit);
        // A banner the network displays on load is up before the surface hears of the load.
        if (format == AdFormat::Banner && s.showOnLoad) ShowBanner(surface);
        if (const auto& expire = Peer(format).expireAfterSeconds) {
            // The timer keeps this load's generation, so showing the ad or loading again leaves it
            // stale, even when the listener does so right from its loaded callback.
            Later(*expire, [this, surface, format, unit, generation] {
                Slot& e = SlotOf(surface, format);
                if (e.generation != generation || !e.loaded) return;
                e.loaded = false;
                Emit("expired", format, surface, unit);
                if (AdNetworkListener* el = ListenerOf(surface); el && el->expired) el->expired(format, unit);
            });
        }
        if (l && l->loaded) l->loaded(format, unit);
    });
}

bool AdNetwork::IsLoaded(const std::string& surface, AdFormat format) const {
    const Slot* slot = FindSlot(surface, format);
    return slot && slot->loaded;
}

bool AdNetwork::IsLoading(const std::string& surface, AdFormat format) const {
    const Slot* slot = FindSlot(surface, format);
    return slot && slot->loading;
}

// Show does not consult this list, so a caller that respects caps has to ask first.
bool AdNetwork::IsCapped(AdFormat format, const std::string& placement) const {
    const auto& capped = Peer(format).cappedPlacements;
    return std::find(capped.begin(), capped.end(), placement) != capped.end();
}

// Builds one of two payload shapes, since the key names depend on the surface: revenue in one is
// publisher_revenue in the other. The advertiser appears in the second shape only.
engine::Json AdNetwork::ImpressionData(AdFormat format, const std::string& surface, const std::string& placement,
                                       const std::string& advertiser) const {
    const AdFormatPeer& peer = Peer(format);
    engine::Json data;
    if (surface == "IronSourceSdk") {
        const char* adUnit = format == AdFormat::Rewarded ? "rewarded_video" : AdFormatName(format);
        data = {{"auctionId", "auction-" + std::to_string(_showId)},
                {"adUnit", adUnit},
                {"adNetwork", "simulated"},
                {"instanceName", "Bidding"},
                {"instanceId", "0"},
                {"placement", placement},
                {"country", DeviceProfile::Current()->region},
                {"precision", "BID"},
                {"revenue", peer.revenue}};
    } else {
        const char* adUnitFormat = format == AdFormat::Rewarded ? "Rewarded Video"
                                   : format == AdFormat::Banner ? "Banner"
                                                                : "Fullscreen";
        data = {{"adunit_name", std::string(AdFormatName(format)) + "_ad_unit"},
                {"adunit_format", adUnitFormat},
                {"network_name", "simulated"},
                {"network_placement_id", advertiser},
                {"currency", "USD"},
                {"precision", "estimated"},
                {"country", DeviceProfile::Current()->region},
                {"publisher_revenue", peer.revenue}};
    }
    for (auto it = peer.impression.begin(); it != peer.impression.end(); ++it) data[it.key()] = it.value();
    return data;
}

// The result says whether the show was accepted, not whether it played: a playback failure that is
// drawn below still returns true and is reported through showFailed.
bool AdNetwork::Show(const std::string& surface, AdFormat format, const std::string& placement) {
    Slot& slot = SlotOf(surface, format);
    if (!slot.loaded || _screen) {
        // Nothing to show, or the screen is taken: the show fails, as a network reports it, so
        // whoever waits for the ad hears how it ended.
        std::string unit = ByPlacement(surface) ? placement : slot.unit;
        int32_t code = Peer(format).failCode;
        std::string message = _screen ? "another ad is on the screen" : "no ad is loaded";
        Later(0, [this, surface, format, unit, code, message] {
            Emit("show_failed", format, surface, unit, {{"code", code}, {"message", message}});
            if (AdNetworkListener* l = ListenerOf(surface); l && l->showFailed) l->showFailed(format, unit, code, message);
        });
        return false;
    }
    // The load is spent before the draw, so a show that fails to play needs a fresh load too.
    // Raising the generation retires the ad's expiry timer.
    slot.loaded = false;
    ++slot.generation;
    const AdFormatPeer& peer = Peer(format);
    std::string unit = ByPlacement(surface) ? placement : slot.unit;
    // Each accepted show gets a new number, so timers left from an earlier ad no longer match.
    uint64_t showId = ++_showId;
    if (Draw() < peer.showFail) {
        int32_t code = peer.failCode;
        std::string message = peer.failMessage;
        Later(0, [this, surface, format, unit, code, message] {
            Emit("show_failed", format, surface, unit, {{"code", code}, {"message", message}});
            if (AdNetworkListener* l = ListenerOf(surface); l && l->showFailed) l->showFailed(format, unit, code, message);
        });
        return true;
    }
    AdOnScreen ad;
    ad.format = format;
    ad.surface = surface;
    ad.unit = unit;
    ad.placement = placement;
    ad.advertiser = slot.advertiser;
    ad.shownAt = Now();
    ad.closeOfferedAt = ad.shownAt + peer.closeAfterSeconds;
    // Equal start and end mark a still card, which is what IsVideo tests. A rewarded ad shown at
    // 100, closable after 5 and lasting 30, offers its close button at 105 and ends at 130.
    ad.endsAt = ad.shownAt + (format == AdFormat::Rewarded ? peer.durationSeconds : 0);
    _screen = ad;
    _reward.reset();
    Later(0, [this, surface, format, unit, placement, showId] {
        if (!_screen || _showId != showId) return;
        Emit("shown", format, surface, unit, {{"advertiser", _screen->advertiser}});
        AdNetworkListener* l = ListenerOf(surface);
        if (l && l->shown) l->shown(format, unit);
        if (l && l->impression) l->impression(format, unit, ImpressionData(format, surface, placement, _screen->advertiser));
    });
    if (ad.IsVideo()) {
        Later(peer.durationSeconds, [this, showId] {
            // An ad closed before its end has left _screen, so no reward is set up. Past this
            // point the reward is held in _reward and no longer depends on the screen.
            if (!_screen || _showId != showId) return;
            _screen->rewardEarned = true;
            _reward = PendingReward{showId, _screen->surface, _screen->unit};
            // Copied because the listener may close the ad, which empties _screen while these
            // strings are in use.
            std::string surface = _screen->surface, unit = _screen->unit;
            Emit("video_ended", AdFormat::Rewarded, surface, unit);
            if (AdNetworkListener* l = ListenerOf(surface); l && l->videoEnded) l->videoEnded(unit);
            Later(Peer(AdFormat::Rewarded).rewardDelaySeconds, [this, showId] { Reward(showId); });
        });
    }
    ScheduleViewer(showId);
    return true;
}

void AdNetwork::Reward(uint64_t showId) {
    if (!_reward || _reward->showId != showId) return;
    // The reward of a finished video lands even when the ad was closed in the meantime.
    PendingReward reward = *_reward;
    // Cleared before the listener runs, so the reward cannot be paid twice if the listener calls
    // back into the network.
    _reward.reset();
    Emit("rewarded", AdFormat::Rewarded, reward.surface, reward.unit);
    if (AdNetworkListener* l = ListenerOf(reward.surface); l && l->rewarded) l->rewarded(reward.unit);
    // Checked after the callback, which may have closed the ad. A patient viewer leaves once the
    // reward is in and the button is offered: a reward at 131 with the button due at 140 waits 9
    // seconds, and with the button due at 105 it waits 0.
    if (_screen && _showId == showId && Viewer().kind == AdViewer::Kind::Patient) {
        double wait = std::max(0.0, _screen->closeOfferedAt - Now());
        Later(wait, [this, showId] { Finish(showId); });
    }
}

// Reads _screen without a check, so Show must fill it before calling.
void AdNetwork::ScheduleViewer(uint64_t showId) {
    AdViewer viewer = Viewer();
    const AdOnScreen& ad = *_screen;
    double offered = ad.closeOfferedAt - ad.shownAt;
    switch (viewer.kind) {
        // Nothing is scheduled, so the ad stays until Close is called.
        case AdViewer::Kind::Person: return;
        case AdViewer::Kind::Patient:
            // A video's patient viewer waits for the reward and closes from there.
            if (!ad.IsVideo()) Later(offered, [this, showId] { Finish(showId); });
            return;
        case AdViewer::Kind::CloseAt:
            // Waits for the close button at least: a wish of 2 seconds with the button offered
            // after 5 closes at 5. A rewarded video may be closed this way before its end, and
            // closed then reports rewardEarned as false.
            Later(std::max(viewer.closeAtSeconds, offered), [this, showId] { Finish(showId); });
            return;
    }
}

void AdNetwork::Finish(uint64_t showId) {
    if (!_screen || _showId != showId) return;
    AdOnScreen ad = *_screen;
    // Emptied before the listener hears of it, so a closed callback can show the next ad at once.
    // The report works from the copy.
    _screen.reset();
    Later(0, [this, ad] {
        Emit("closed", ad.format, ad.surface, ad.unit, {{"rewardEarned", ad.rewardEarned}});
        if (AdNetworkListener* l = ListenerOf(ad.surface); l && l->closed) l->closed(ad.format, ad.unit, ad.rewardEarned);
    });
}

std::string AdNetwork::Close() {
    if (!_screen) return "there is no full-screen ad on the screen";
    if (!CloseOffered()) return "the ad offers no close button yet";
    Finish(_showId);
    return {};
}

std::string AdNetwork::Click() {
    if (!_screen) return "there is no full-screen ad on the screen";
    // A copy, because the listener may close the ad. The click itself leaves the ad on the screen.
    AdOnScreen ad = *_screen;
    Emit("clicked", ad.format, ad.surface, ad.unit);
    if (AdNetworkListener* l = ListenerOf(ad.surface); l && l->clicked) l->clicked(ad.format, ad.unit);
    UrlOpener::OpenUrl(DeviceProfile::Current()->ads.clickUrl);
    return {};
}

std::string AdNetwork::ClickBanner() {
    if (!_banner || !_banner->visible) return "there is no banner on the screen";
    BannerOnScreen banner = *_banner;
    Emit("clicked", AdFormat::Banner, banner.surface, banner.unit);
    if (AdNetworkListener* l = ListenerOf(banner.surface); l && l->clicked) l->clicked(AdFormat::Banner, banner.unit);
    UrlOpener::OpenUrl(DeviceProfile::Current()->ads.clickUrl);
    return {};
}

// The small tolerance accepts a clock that lands a rounding error short of the offered time.
bool AdNetwork::CloseOffered() const { return _screen && Now() >= _screen->closeOfferedAt - 1e-9; }

double AdNetwork::SecondsLeft() const {
    if (!_screen) return 0;
    double now = Now();
    double target = _screen->closeOfferedAt;
    // Counts to the close button first, then to the end of an unfinished video. For an ad shown at
    // 0 with the button at 5 and the end at 30, time 3 gives 2 and time 10 gives 20; once the
    // reward is earned, 31 gives 0.
    if (_screen->IsVideo() && !_screen->rewardEarned) target = now < target ? target : _screen->endsAt;
    return std::max(0.0, target - now);
}

double AdNetwork::VideoSecondsLeft() const { return _screen ? std::max(0.0, _screen->endsAt - Now()) : 0; }

// ---- banner

void AdNetwork::LoadBanner(const std::string& surface, const std::string& unit, bool showWhenLoaded) {
    Slot& slot = SlotOf(surface, AdFormat::Banner);
    // Checked here as well as in Load, so an ignored request cannot change showOnLoad for the load
    // under way.
    if (slot.loading) return;
    slot.showOnLoad = showWhenLoaded;
    Load(surface, AdFormat::Banner, unit);
}

bool AdNetwork::IsBannerLoaded(const std::string& surface) const { return IsLoaded(surface, AdFormat::Banner); }

bool AdNetwork::ShowBanner(const std::string& surface) {
    const Slot* slot = FindSlot(surface, AdFormat::Banner);
    if (!slot || !slot->loaded) return false;
    // Already up for this surface, so no second event or impression goes out.
    if (_banner && _banner->visible && _banner->surface == surface) return true;
    // Replaces a banner that another surface had up. The slot stays loaded, so a hidden banner can
    // return without a new load, and each return reports another impression.
    _banner = BannerOnScreen{surface, slot->unit, slot->advertiser, true};
    engine::Json impression = ImpressionData(AdFormat::Banner, surface, {}, slot->advertiser);
    Emit("banner_shown", AdFormat::Banner, surface, slot->unit, {{"advertiser", slot->advertiser}});
    std::string unit = slot->unit;
    Later(0, [this, surface, unit, impression] {
        if (AdNetworkListener* l = ListenerOf(surface); l && l->impression) l->impression(AdFormat::Banner, unit, impression);
    });
    return true;
}

void AdNetwork::HideBanner(const std::string& surface) {
    if (!_banner || _banner->surface != surface || !_banner->visible) return;
    _banner->visible = false;
    Emit("banner_hidden", AdFormat::Banner, surface, _banner->unit);
}

void AdNetwork::DestroyBanner(const std::string& surface) {
    // Runs while _banner still exists, so a visible banner gets its banner_hidden event.
    HideBanner(surface);
    if (_banner && _banner->surface == surface) _banner.reset();
    Slot& slot = SlotOf(surface, AdFormat::Banner);
    slot.loaded = false;
    slot.loading = false;
    // Clearing loading alone would not be enough: a new load started before the old answer arrives
    // sets it again, and the generation tells the two apart.
    ++slot.generation;
}

// Both keys are present in every snapshot, with null for an empty screen and for a banner that is
// missing or hidden.
engine::Json AdNetwork::Snapshot() const {
    engine::Json out = engine::Json::object();
    if (_screen) {
        out["screen"] = {{"format", AdFormatName(_screen->format)},
                         {"network", _screen->surface},
                         {"placement", _screen->placement},
                         {"advertiser", _screen->advertiser},
                         {"secondsLeft", SecondsLeft()},
                         {"closeOffered", CloseOffered()},
                         {"rewardEarned", _screen->rewardEarned}};
    } else {
        out["screen"] = nullptr;
    }
    if (_banner && _banner->visible) out["banner"] = {{"network", _banner->surface}, {"advertiser", _banner->advertiser}};
    else out["banner"] = nullptr;
    return out;
}

}  // namespace platform
