#pragma once
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Transient.h"

namespace engine {

// Plays one animation clip (appear animations, feedbacks) for its duration in scaled time and
// raises Ended in the animation phase of the frame it reaches the end. Only the timing is
// modelled; the window draws the clip from its id and progress. A disabled or inactive player
// stops without Ended. Listeners are not copied into clones.
class ClipPlayer : public Component, public IAnimated {
public:
    ENGINE_COMPONENT(ClipPlayer)
    ClipPlayer() = default;
    explicit ClipPlayer(float duration_) : duration(duration_) {}

    std::string clip;           // the clip's id
    float duration = 1;         // seconds at speed 1
    float speed = 1;            // 0 holds the clip
    bool playOnEnable = false;  // plays from the start whenever it becomes enabled

    Event<> Ended;

    // From the start, also when it plays already. Ignored (with a warning) when disabled or inactive.
    void Play();
    void Stop();
    bool IsPlaying() const { return _state->playing; }
    double Time() const { return _state->time; }
    // 0..1 of the way through the clip; 1 once it ended.
    float Progress() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Advance(double scaledDelta, double unscaledDelta) override;
    Transient<PlayState> _state;
    Transient<bool> _ended = false;
};

}  // namespace engine
