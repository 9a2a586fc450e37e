#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/Json.h"
#include "platform/DeviceProfile.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat format);

// What one SDK surface hears from the network; every call comes on the main thread from the
// engine's timers, never inside the call that caused it. `unit` is the ad unit (or, for a
// network that works by placement, the placement) the ad was asked for.
struct AdNetworkListener {
    std::function<void()> initialized;
    std::function<void(AdFormat, const std::string& unit)> loaded;
    std::function<void(AdFormat, const std::string& unit, int32_t code, const std::string& message)> loadFailed;
    std::function<void(AdFormat, const std::string& unit)> expired;
    std::function<void(AdFormat, const std::string& unit)> shown;
    std::function<void(AdFormat, const std::string& unit, int32_t code, const std::string& message)> showFailed;
    std::function<void(AdFormat, const std::string& unit)> clicked;
    std::function<void(const std::string& unit)> videoEnded;
    std::function<void(const std::string& unit)> rewarded;
    std::function<void(AdFormat, const std::string& unit, bool rewardEarned)> closed;
    // The network's impression data with the profile's members over it; "revenue" is in USD.
    std::function<void(AdFormat, const std::string& unit, const engine::Json& impression)> impression;
};

// The full-screen ad the network keeps on screen.
struct AdOnScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string surface;
    std::string unit;
    std::string placement;
    std::string advertiser;
    double shownAt = 0;         // real seconds of the run
    double closeOfferedAt = 0;
    double endsAt = 0;          // a video's end; shownAt for a still card
    bool rewardEarned = false;  // the video ran to its end
    bool IsVideo() const { return endsAt > shownAt; }
};

struct BannerOnScreen {
    std::string surface;
    std::string unit;
    std::string advertiser;
    bool visible = false;
};

// The simulated ad networks of one run, behind the SDK surfaces that drive them: loads answered
// after the profile's latency with its fill and failure codes, loaded ads that expire, the
// full-screen ad on screen with its close button and reward timing, the banner, clicks that open
// the advertiser's link. Behaviour comes from the device profile's `ads`; every draw comes from
// the network's own random stream (seeded from the run's seed), so the same run gives the same
// ads and the game's own draws never shift. Each thing it does is an "adNetwork" event line.
// Nothing here touches the player's saves. One per engine; main thread.
class AdNetwork {
public:
    static std::shared_ptr<AdNetwork> Current();

    explicit AdNetwork(uint64_t seed);

    void Attach(const std::string& surface, AdNetworkListener listener);
    void Detach(const std::string& surface);
    // Answers `initialized` after the profile's init latency.
    void Initialize(const std::string& surface);

    // One load in flight per surface and format; a second request while one runs is ignored. An
    // empty unit (no ad unit id or application key) is refused: the load fails.
    void Load(const std::string& surface, AdFormat format, const std::string& unit);
    bool IsLoaded(const std::string& surface, AdFormat format) const;
    bool IsLoading(const std::string& surface, AdFormat format) const;
    bool IsCapped(AdFormat format, const std::string& placement) const;
    // Shows the loaded full-screen ad. With none loaded or another one on the screen it answers
    // false and the show fails (`showFailed`); a show may also fail to play.
    bool Show(const std::string& surface, AdFormat format, const std::string& placement);
    // The banner: a load that ends with it shown or kept hidden, show, hide, destroy.
    void LoadBanner(const std::string& surface, const std::string& unit, bool showWhenLoaded);
    bool ShowBanner(const std::string& surface);
    void HideBanner(const std::string& surface);
    void DestroyBanner(const std::string& surface);
    bool IsBannerLoaded(const std::string& surface) const;

    // What a person does; an empty answer when it was done, else why nothing happened.
    std::string Close();
    std::string Click();
    std::string ClickBanner();

    const std::optional<AdOnScreen>& Screen() const { return _screen; }
    const std::optional<BannerOnScreen>& Banner() const { return _banner; }
    // Seconds until the close button is offered or the video ends, whichever the card counts down to.
    double SecondsLeft() const;
    // Seconds until the video on the screen ends; 0 for a still card.
    double VideoSecondsLeft() const;
    bool CloseOffered() const;
    engine::Json Snapshot() const;

    // Who closes full-screen ads, the networks' and the house ads' alike: the profile's
    // `ads.viewer`, else the run's default (patient headless, a person in the window).
    AdViewer Viewer() const;
    void SetDefaultViewer(AdViewer::Kind kind) { _defaultViewer = kind; }

private:
    struct Slot {
        bool loading = false;
        bool loaded = false;
        uint64_t generation = 0;
        int loads = 0;
        bool showOnLoad = false;
        std::string unit;
        std::string advertiser;
    };
    struct PendingReward {
        uint64_t showId = 0;
        std::string surface;
        std::string unit;
    };
    Slot& SlotOf(const std::string& surface, AdFormat format);
    const Slot* FindSlot(const std::string& surface, AdFormat format) const;
    const AdFormatPeer& Peer(AdFormat format) const;
    double Draw();
    double Now() const;
    void Later(double seconds, std::function<void()> fn);
    AdNetworkListener* ListenerOf(const std::string& surface);
    void Emit(const char* action, AdFormat format, const std::string& surface, const std::string& unit,
              const engine::Json& more = engine::Json::object()) const;
    engine::Json ImpressionData(AdFormat format, const std::string& surface, const std::string& placement,
                                const std::string& advertiser) const;
    void Finish(uint64_t showId);
    void Reward(uint64_t showId);
    void ScheduleViewer(uint64_t showId);

    mutable std::shared_ptr<const DeviceProfile> _profile;
    std::mt19937_64 _random;
    std::map<std::string, AdNetworkListener> _listeners;
    std::map<std::pair<std::string, int>, Slot> _slots;
    std::optional<AdOnScreen> _screen;
    uint64_t _showId = 0;
    std::optional<PendingReward> _reward;
    std::optional<BannerOnScreen> _banner;
    AdViewer::Kind _defaultViewer = AdViewer::Kind::Patient;
    uint64_t _advertisers = 0;
};

}  // namespace platform
