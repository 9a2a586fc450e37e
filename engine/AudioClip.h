#pragma once
#include <string>

namespace engine {

// A sound by name and length; there is no sample data headless, the length alone decides when a
// one-shot ends. A clip with an empty name is "no clip".
struct AudioClip {
    std::string name;
    double length = 0;  // seconds at pitch 1

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace engine
