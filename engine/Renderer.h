#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"
#include "engine/Watched.h"
#include "engine/Transient.h"

namespace engine {

// Draws a mesh with a material; both are ids the window turns into shapes and colours.
// IsVisible() tells whether the world bounds, as they were in the last camera phase, meet the main
// camera's frustum of that phase. It is worked out when asked (and kept until the view or the
// bounds change), so renderers nobody asks about cost nothing. From enabling until that phase it
// reads true, so a renderer spawned this frame is not taken for one that left the screen;
// disabled, it reads false. The camera phase keeps the world bounds of a renderer that moved only
// while someone asks about it: from its enabling, and for a few frames after each ask. A renderer
// asked again after going unasked longer has its bounds made when asked, which are those of the
// last camera phase unless it moved since.
class Renderer : public Component {
public:
    ENGINE_COMPONENT(Renderer)
    Renderer() = default;

    std::string meshId;
    std::string materialId;
    Color color;
    // In the object's own space; assigned whole, it tells the camera phase, which looks only at
    // renderers that were told of a change.
    WatchedBounds localBounds{*this, Bounds{Vec3{}, Vec3::One()}};

    // Axis-aligned box around the local bounds as placed in the world.
    Bounds WorldBounds() const;
    bool IsVisible() const;

    // Camera phase.
    size_t& RegistryIndex() { return _registryIndex; }
    // The view (see Cameras) the kept answer was worked out for; 0 none yet, UnseenYet until the
    // first camera phase after enabling.
    static constexpr uint64_t UnseenYet = UINT64_MAX;
    uint64_t& AnswerView() const { return _answerView; }
    bool& Answer() const { return _answer; }
    // Makes the world bounds the camera phase keeps again (after its pose or local bounds changed).
    void UpdateWorldBounds() const {
        _worldBounds = WorldBounds();
        _boundsStale = false;
    }
    const Bounds& KeptWorldBounds() const { return _worldBounds; }
    // The camera phase it was last asked about in (see Cameras), and whether its kept bounds are
    // behind its pose (it moved while nobody asked).
    uint64_t& AskedAt() const { return _askedAt; }
    bool& BoundsStale() const { return _boundsStale; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable Transient<uint64_t> _answerView;
    mutable Transient<bool> _answer;
    mutable Transient<uint64_t> _askedAt;
    mutable Transient<bool> _boundsStale;
    mutable Bounds _worldBounds;
    Transient<size_t> _registryIndex = static_cast<size_t>(-1);
};

}  // namespace engine
