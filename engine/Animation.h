#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;

// Something the animation phase advances while it plays.
class IAnimated {
public:
    virtual ~IAnimated() = default;
    // One animation phase; false once it stopped, which drops it until it plays again.
    virtual bool Advance(double scaledDelta, double unscaledDelta) = 0;
};

// Playback state of an animation stand-in. A copy (template, clone) starts stopped.
struct PlayState {
    // Times are sums of frame deltas; an end this close counts as reached.
    static constexpr double Slack = 1e-9;
    bool playing = false;
    double time = 0;         // seconds into the clip
    uint64_t startFrame = 0; // the frame Play was called in; time runs from the next one
    PlayState() = default;
    PlayState(const PlayState&) {}
    PlayState& operator=(const PlayState&) { return *this; }
};

// The animation phase of the frame (8): advances clip players, particles and video players that
// play, in the order they started playing. Their end events are raised here. A stand-in that
// starts playing in a frame advances from the next frame's phase on.
class Animation {
public:
    static Animation& Current();

    void Update(double scaledDelta, double unscaledDelta);
    // Advances animated (a part of component) from now on, while the component lives and
    // Advance returns true. Adding one that is already advanced does nothing.
    void Add(Component& component, IAnimated& animated);
    size_t Count() const;

private:
    struct Entry {
        Component* component;
        ObjectId id;
        IAnimated* animated;
    };
    bool Live(const Entry& e) const;
    std::vector<Entry> _entries;
};

}  // namespace engine
