/*
 * Merges two sources, the simulated networks and the house ads in WebViews, into one picture of
 * the ads on screen. Reads and actions both ask the network first and fall back to the house ad,
 * so a close or click goes to the same ad that FullScreen or Banner would report. No state is kept
 * here; each call reads the sources afresh.
 */
#include "platform/AdScreen.h"

#include <algorithm>

#include "platform/AdNetwork.h"
#include "platform/WebViews.h"

namespace platform {

namespace {

// The same texts AdNetwork returns, so callers see one wording whichever source answers.
constexpr const char* NoFullScreen = "there is no full-screen ad on the screen";
constexpr const char* NoClose = "the ad offers no close button yet";
constexpr const char* NoBanner = "there is no banner on the screen";

std::optional<FullScreenAd> NetworkAd() {
    auto network = AdNetwork::Current();
    if (!network || !network->Screen()) return std::nullopt;
    const AdOnScreen& on = *network->Screen();
    FullScreenAd ad;
    ad.format = AdFormatName(on.format);
    ad.network = on.surface;
    ad.placement = on.placement;
    ad.advertiser = on.advertiser;
    ad.isVideo = on.IsVideo();
    ad.secondsLeft = network->SecondsLeft();
    ad.videoSecondsLeft = network->VideoSecondsLeft();
    const double length = on.endsAt - on.shownAt;
    // A 30-second video with 12 seconds left gives 1 - 0.4 = 0.6. A still card has length 0 and
    // counts as fully played, which also avoids a division by zero.
    ad.played = length > 0 ? std::clamp(1 - ad.videoSecondsLeft / length, 0.0, 1.0) : 1;
    ad.closeOffered = network->CloseOffered();
    ad.rewardEarned = on.rewardEarned;
    return ad;
}

std::optional<FullScreenAd> HouseAd() {
    auto on = WebViews::FullScreen();
    if (!on) return std::nullopt;
    FullScreenAd ad;
    ad.house = true;
    ad.format = on->view;
    ad.network = "house";
    ad.placement = on->id;
    ad.advertiser = on->title;
    ad.creative = on->contentPath;
    ad.isImage = on->isImage;
    const double shown = WebViews::SecondsShown();
    // Only the rewarded view has a timed length; with 0, the ad reports no video time left and
    // counts as fully played.
    const double length = on->view == "rewarded" ? on->videoSeconds : 0;
    ad.isVideo = !on->isImage;
    ad.videoSecondsLeft = std::max(0.0, length - shown);
    ad.played = length > 0 ? std::clamp(shown / length, 0.0, 1.0) : 1;
    ad.closeOffered = on->closeOffered;
    ad.rewardEarned = on->rewardEarned;
    // As the networks count: to the close button, then to the video's end while its reward is due.
    double left = std::max(0.0, on->closeAfterSeconds - shown);
    // With the button due after 5 seconds and a 30-second rewarded video, 3 seconds shown gives 2
    // and 12 gives 18, or 0 if the reward is already earned. The exact comparison works because
    // max returns 0.0 itself.
    if (left == 0 && length > 0 && !on->rewardEarned) left = ad.videoSecondsLeft;
    ad.secondsLeft = left;
    return ad;
}

engine::Json ToJson(const FullScreenAd& ad) {
    return {{"format", ad.format},         {"network", ad.network},           {"placement", ad.placement},
            {"advertiser", ad.advertiser}, {"secondsLeft", ad.secondsLeft},   {"closeOffered", ad.closeOffered},
            {"rewardEarned", ad.rewardEarned}, {"house", ad.house}};
}

}  // namespace

std::optional<FullScreenAd> AdScreen::FullScreen() {
    if (auto ad = NetworkAd()) return ad;
    return HouseAd();
}

std::optional<BannerAd> AdScreen::Banner() {
    auto network = AdNetwork::Current();
    if (network && network->Banner() && network->Banner()->visible)
        return BannerAd{false, network->Banner()->surface, network->Banner()->advertiser, "", false};
    if (auto house = WebViews::Banner(); house && house->visible)
        return BannerAd{true, "house", house->title, house->contentPath, house->isImage};
    return std::nullopt;
}

std::string AdScreen::Close() {
    auto network = AdNetwork::Current();
    if (network && network->Screen()) return network->Close();
    // Asked first, so that a false from CloseFullScreen can be reported as a close button not yet
    // offered.
    if (!WebViews::FullScreen()) return NoFullScreen;
    return WebViews::CloseFullScreen() ? "" : NoClose;
}

std::string AdScreen::Click() {
    auto network = AdNetwork::Current();
    if (network && network->Screen()) return network->Click();
    return WebViews::ClickFullScreen() ? "" : NoFullScreen;
}

std::string AdScreen::ClickBanner() {
    auto network = AdNetwork::Current();
    if (network && network->Banner() && network->Banner()->visible) return network->ClickBanner();
    return WebViews::ClickBanner() ? "" : NoBanner;
}

engine::Json AdScreen::Snapshot() {
    // Both keys start as null, so an empty place reads as null and not as a missing key.
    engine::Json out = {{"screen", nullptr}, {"banner", nullptr}};
    if (auto ad = FullScreen()) out["screen"] = ToJson(*ad);
    if (auto banner = Banner())
        out["banner"] = {{"network", banner->network}, {"advertiser", banner->advertiser}, {"house", banner->house}};
    return out;
}

}  // namespace platform
