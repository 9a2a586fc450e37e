#include "app/BotVideos.h"

#include "platform/AdNetwork.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::QVSDK;

BotVideos::BotVideos(Say say) : _say(std::move(say)) {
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
    if (_expected.empty()) return;
    _say(paid ? "watched a video: " + _expected : "a video for " + _expected + " paid nothing");
    _expected.clear();
}

bool BotVideos::Watch(double now) {
    auto network = platform::AdNetwork::Current();
    if (!network || !network->Screen()) {
        if (!_expected.empty() && !_videoSeen && now - _expectedAt > ShowWithinSeconds) _expected.clear();
        return false;
    }
    _videoSeen = true;
    const platform::AdOnScreen& ad = *network->Screen();
    // A video is sat through: closing it before its end would forfeit the reward.
    bool done = ad.format != platform::AdFormat::Rewarded || ad.rewardEarned;
    if (done && network->CloseOffered()) network->Close();
    return true;
}
