#pragma once
#include <vector>

#include "engine/Renderer.h"

namespace engine {

// A renderer whose mesh deforms by blend shapes; each weight runs 0..100.
class SkinnedMeshRenderer : public Renderer {
public:
    ENGINE_COMPONENT(SkinnedMeshRenderer)
    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(int blendShapeCount) { SetBlendShapeCount(blendShapeCount); }

    int BlendShapeCount() const { return static_cast<int>(_weights.size()); }
    // The mesh's shapes; existing weights are kept, new ones start at 0.
    void SetBlendShapeCount(int count);
    // Out-of-range indices are logged and ignored (read as 0).
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

private:
    std::vector<float> _weights;
};

}  // namespace engine
