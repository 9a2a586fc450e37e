#pragma once
#include <functional>
#include <string>

#include "engine/Event.h"

// The bot in front of ads: a full-screen ad holds it; an interstitial is closed as soon as its
// close button comes, a video once close is offered after its reward. Each video it asked for
// gets one line saying what it bought, or that it paid nothing (a tap that brought the "video not
// ready" notice instead gets none: the notice has its own line).
class BotVideos {
public:
    using Say = std::function<void(const std::string&)>;

    explicit BotVideos(Say say);
    ~BotVideos();
    BotVideos(const BotVideos&) = delete;
    BotVideos& operator=(const BotVideos&) = delete;

    // A video button was tapped for this (now: real seconds).
    void Expect(const std::string& what, double now);
    // True while a full-screen ad is on the screen.
    bool Watch(double now);

private:
    void Settle(bool paid);

    Say _say;
    std::string _expected;
    double _expectedAt = 0;
    bool _videoSeen = false;
    engine::EventKey _success, _cancel, _fail;
};
