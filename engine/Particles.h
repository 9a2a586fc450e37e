#pragma once
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A particle effect: which effect, its start colour, whether it plays. It stops by itself after
// its duration of scaled time unless it loops; disabling or deactivating it stops it.
class Particles : public Component, public IAnimated {
public:
    ENGINE_COMPONENT(Particles)

    std::string effect;  // the effect's id
    Color startColor;
    float duration = 1;  // seconds
    bool loop = false;
    bool playOnEnable = false;

    // From the start, also when it plays already. Ignored (with a warning) when disabled or inactive.
    void Play();
    void Stop();
    bool IsPlaying() const { return _state.playing; }
    double Time() const { return _state.time; }
    // How often Play started it since it was created (tests and the event stream read it).
    int PlayCount() const { return _plays.count; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Advance(double scaledDelta, double unscaledDelta) override;
    struct Plays {
        int count = 0;
        Plays() = default;
        Plays(const Plays&) {}
        Plays& operator=(const Plays&) { return *this; }
    };
    PlayState _state;
    Plays _plays;
};

}  // namespace engine
