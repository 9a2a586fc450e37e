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

void BotVideos::Expect(const std::string& what) { _expected = what; }

void BotVideos::Settle(bool paid) {
    if (_expected.empty()) return;
    _say(paid ? "watched a video: " + _expected : "a video for " + _expected + " paid nothing");
    _expected.clear();
}

bool BotVideos::Watch() {
    auto network = platform::AdNetwork::Current();
    if (!network || !network->Screen()) return false;
    const platform::AdOnScreen& ad = *network->Screen();
    // A video is sat through: closing it before its end would forfeit the reward.
    bool done = ad.format != platform::AdFormat::Rewarded || ad.rewardEarned;
    if (done && network->CloseOffered()) network->Close();
    return true;
}
