#pragma once
#include <functional>
#include <string>

#include "engine/Object.h"

class BotSight;

// Answers the offers that come up as a person would: a portal's popup (the free trip when it is
// offered, a video when videos have not let the bot down lately, else "No thanks"), a pickup's
// popup (a video to claim it, else "No thanks") and a shrine's popup (a video for the power, else
// "No"). After a "video not ready" notice it leaves videos alone for a minute; a player who never
// watches videos answers "No thanks" to every offer but the free trip. Each answer is also a "bot"
// event ("action": "offer", what was offered and the answer).
class BotOffers {
public:
    using Say = std::function<void(const std::string&)>;
    static constexpr double VideoRestSeconds = 60;
    // A popup is read this long after it opened before it is answered.
    static constexpr double ReadSeconds = 0.5;

    BotOffers(BotSight& sight, Say say, Say sayOnce, bool watchesVideos = true)
        : _sight(sight), _say(std::move(say)), _sayOnce(std::move(sayOnce)), _watchesVideos(watchesVideos) {}

    // True while an offer holds the player (one answer per call at most; the bot does nothing else).
    bool Answer(double now);
    bool VideosWelcome(double now) const { return _watchesVideos && now >= _videoRestUntil; }

private:
    // The popup that is up, and since when.
    bool Read(const void* popup, double now);
    void Answered(const char* offer, const char* answer, const std::string& line);

    BotSight& _sight;
    Say _say, _sayOnce;
    bool _watchesVideos;
    double _videoRestUntil = 0;
    bool _noticeSeen = false;
    const void* _reading = nullptr;
    double _readingSince = 0;
};
