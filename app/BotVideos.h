#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Event.h"

// The bot in front of ads, a network's or a house ad alike: a full-screen ad holds it and is never
// tapped; once the ad may be closed (an interstitial when its close button comes, a video when
// close is offered after its reward) it is closed after the persona's delay. Each video it asked
// for gets one line saying what it bought, or that it paid nothing (a tap that brought the "video
// not ready" notice instead gets none: the notice has its own line); a house ad it closes is said.
class BotVideos {
public:
    using Say = std::function<void(const std::string&)>;

    // closeDelay: seconds past the moment an ad may be closed before it is.
    BotVideos(Say say, double closeDelay = 0);
    ~BotVideos();
    BotVideos(const BotVideos&) = delete;
    BotVideos& operator=(const BotVideos&) = delete;

    // A video button was tapped for this (now: real seconds).
    void Expect(const std::string& what, double now);
    // True while a full-screen ad is on the screen.
    bool Watch(double now);
    // Videos that paid what they were asked for: progress the player's counts may not show.
    int Paid() const { return _paid; }

private:
    void Settle(bool paid);

    Say _say;
    double _closeDelay;
    std::string _expected;
    double _expectedAt = 0;
    bool _videoSeen = false;
    int _paid = 0;
    std::optional<double> _mayCloseSince;
    engine::EventKey _success, _cancel, _fail;
};
