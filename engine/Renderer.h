#pragma once
#include <cstddef>
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"

namespace engine {

// Draws a mesh with a material; both are ids the window turns into shapes and colours.
// IsVisible() is decided in the camera phase from the world bounds against the main camera's
// frustum. From enabling until that phase it reads true, so a renderer spawned this frame is not
// taken for one that left the screen; disabled, it reads false.
class Renderer : public Component {
public:
    ENGINE_COMPONENT(Renderer)
    Renderer() = default;
    Renderer(const Renderer& other);

    std::string meshId;
    std::string materialId;
    Color color;
    Bounds localBounds{Vec3{}, Vec3::One()};  // in the object's own space

    // Axis-aligned box around the local bounds as placed in the world.
    Bounds WorldBounds() const;
    bool IsVisible() const { return _visible; }

    // Camera phase.
    void SetVisible(bool visible) { _visible = visible; }
    size_t& RegistryIndex() { return _registryIndex; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _visible = false;
    // The last world bounds and what they were made from: most renderers stand still, so the
    // camera phase recomputes only those whose transform (or an ancestor) was written since.
    mutable Bounds _worldBounds;
    mutable Bounds _worldBoundsOf;
    mutable uint64_t _worldBoundsStamp = 0;
    mutable bool _worldBoundsKnown = false;
    size_t _registryIndex = static_cast<size_t>(-1);
};

}  // namespace engine
