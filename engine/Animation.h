#pragma once

namespace engine {

// Advances the animation stand-ins (animators, clip players, particles, video players).
class Animation {
public:
    void Update(double /*scaledDelta*/, double /*unscaledDelta*/) {}
};

}  // namespace engine
