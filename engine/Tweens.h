#pragma once

namespace engine {

class Tweens {
public:
    void Update(double /*scaledDelta*/, double /*unscaledDelta*/) {}
    void Clear() {}
};

}  // namespace engine
