/*
 * Follows one requested video from the tap to its outcome. Expect records what it was for, Watch
 * is polled with the time to track and close the full-screen ad, and the SDK's success, cancel or
 * fail event settles it through Settle.
 */
#include "app/BotVideos.h"

#include "platform/AdScreen.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::QVSDK;

BotVideos::BotVideos(Say say, double closeDelay) : _say(std::move(say)), _closeDelay(closeDelay) {
    // The handlers capture this object, so the destructor removes all three.
    _success = QVSDK::VideoSuccessEvent().Add(engine::Event<>::Handler([this] { Settle(true); }));
    _cancel = QVSDK::VideoCancelEvent().Add(engine::Event<>::Handler([this] { Settle(false); }));
    _fail = QVSDK::VideoFailEvent().Add(engine::Event<>::Handler([this] { Settle(false); }));
}

BotVideos::~BotVideos() {
    QVSDK::VideoSuccessEvent().Remove(_success);
    QVSDK::VideoCancelEvent().Remove(_cancel);
    QVSDK::VideoFailEvent().Remove(_fail);
}

void BotVideos::Expect(const std::string& what, double now) {
    _expected = what;
    _expectedAt = now;
    _videoSeen = false;
}

// A tap that showed no video within a moment (the "video not ready" notice came) is forgotten.
constexpr double ShowWithinSeconds = 2;

void BotVideos::Settle(bool paid) {
    // Empty means no request is pending: an outcome is counted and said once.
    if (_expected.empty()) return;
    if (paid) ++_paid;
    _say(paid ? "watched a video: " + _expected : "a video for " + _expected + " paid nothing");
    _expected.clear();
}

bool BotVideos::Watch(double now) {
    std::optional<platform::FullScreenAd> ad = platform::AdScreen::FullScreen();
    if (!ad) {
        // Tapped at 10 with no ad seen, the request is dropped once the time passes 12. A video
        // that did show keeps it until its event arrives.
        if (!_expected.empty() && !_videoSeen && now - _expectedAt > ShowWithinSeconds) _expected.clear();
        _mayCloseSince.reset();
        return false;
    }
    _videoSeen = true;
    // A video is sat through: closing it before its end would forfeit the reward.
    if (!ad->MayClose()) {
        _mayCloseSince.reset();
        return true;
    }
    // With a delay of 1.5, an ad first closable at 20 is closed from 21.5. The resets above give
    // the next ad a full wait of its own.
    if (!_mayCloseSince) _mayCloseSince = now;
    if (now - *_mayCloseSince < _closeDelay) return true;
    _mayCloseSince.reset();
    if (platform::AdScreen::Close().empty() && ad->house) _say("closed a house " + ad->format);
    return true;
}
