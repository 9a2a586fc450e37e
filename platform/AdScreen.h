#pragma once
#include <optional>
#include <string>

#include "engine/Json.h"

namespace platform {

// A full-screen ad as a person sees it, whoever shows it.
struct FullScreenAd {
    bool house = false;       // a house ad of the web views, else a simulated ad network's
    std::string format;       // "interstitial" or "rewarded"
    std::string network;      // the SDK surface ("IronSourceSdk", …) or "house"
    std::string placement;    // the network's placement; a house ad's identifier
    std::string advertiser;   // the network's advertiser, or the house page's title
    std::string creative;     // a house ad's content file; empty for a network's card
    bool isImage = false;     // the creative is a picture (else a video's poster is drawn)
    bool isVideo = false;
    double secondsLeft = 0;   // until the close button is offered, or the video ends, whichever comes next
    double videoSecondsLeft = 0;
    double played = 1;        // how far the video is, 0..1
    bool closeOffered = false;
    bool rewardEarned = false;
    // The viewer may close it: close is offered, and a video has paid its reward.
    bool MayClose() const { return closeOffered && (format != "rewarded" || rewardEarned); }
};

struct BannerAd {
    bool house = false;
    std::string network;
    std::string advertiser;  // or the house page's title
    std::string creative;
    bool isImage = false;
};

// What is on the screen of ads, and what a person does to it, the same for the simulated ad
// networks and the house ads' web views (at most one full-screen ad is up at a time; the
// network's is the one asked first). The answers of the actions are empty when it was done,
// else why nothing happened. Main thread.
class AdScreen {
public:
    static std::optional<FullScreenAd> FullScreen();
    // The banner that is visible.
    static std::optional<BannerAd> Banner();

    static std::string Close();
    static std::string Click();
    static std::string ClickBanner();

    // {"screen": the full-screen ad or null, "banner": the visible banner or null}.
    static engine::Json Snapshot();
};

}  // namespace platform
