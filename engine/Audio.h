#pragma once

namespace engine {

class Audio {
public:
    void Update(double /*unscaledDelta*/) {}
};

}  // namespace engine
