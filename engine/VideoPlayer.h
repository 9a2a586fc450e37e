#pragma once
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Transient.h"

namespace engine {

// A video player stand-in. Headless there is no decoder, so a clip lasts clipLength seconds of
// real time (video plays on at time scale 0); ClipEnded is raised in the animation phase of the
// frame it ends, and a looping clip starts over. Disabling, deactivating or removing the player
// stops it. Listeners are not copied into clones.
class VideoPlayer : public Component, public IAnimated {
public:
    ENGINE_COMPONENT(VideoPlayer)
    VideoPlayer() = default;

    std::string url;
    std::string targetTexture;  // id of the render texture it draws into
    bool isLooping = false;
    bool audioMuted = false;
    double clipLength = 10;     // seconds

    Event<> ClipEnded;

    // Starts from the beginning; a player that plays already goes on. Ignored (with a warning)
    // when disabled or inactive.
    void Play();
    void Stop();
    bool IsPlaying() const { return _state->playing; }
    double Time() const { return _state->time; }

protected:
    void OnDisable() override;

private:
    bool Advance(double scaledDelta, double unscaledDelta) override;
    Transient<PlayState> _state;
};

}  // namespace engine
