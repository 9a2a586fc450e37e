#pragma once

namespace engine {

// The camera brain and renderer visibility, resolved once per frame.
class Cameras {
public:
    void Resolve() {}
};

}  // namespace engine
