#pragma once
#include <cstddef>
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"
#include "engine/Watched.h"
#include "engine/Transient.h"

namespace engine {

// Draws a mesh with a material; both are ids the window turns into shapes and colours.
// IsVisible() is decided in the camera phase from the world bounds against the main camera's
// frustum. From enabling until that phase it reads true, so a renderer spawned this frame is not
// taken for one that left the screen; disabled, it reads false.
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
    bool IsVisible() const { return _visible; }

    // Camera phase.
    void SetVisible(bool visible) { _visible = visible; }
    size_t& RegistryIndex() { return _registryIndex; }
    // Makes the world bounds the camera phase keeps again (after its pose or local bounds changed).
    void UpdateWorldBounds() { _worldBounds = WorldBounds(); }
    const Bounds& KeptWorldBounds() const { return _worldBounds; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Transient<bool> _visible = false;
    Bounds _worldBounds;
    Transient<size_t> _registryIndex = static_cast<size_t>(-1);
};

}  // namespace engine
