/*
 * Stores one weight per blend shape and checks indices: a bad write logs an error and changes
 * nothing, a bad read gives 0.
 */
#include "engine/SkinnedMeshRenderer.h"

#include <string>

#include "engine/Console.h"
#include "engine/SceneObject.h"

namespace engine {

// Resizing keeps the weights that still fit and starts new ones at 0; a negative count leaves
// none.
void SkinnedMeshRenderer::SetBlendShapeCount(int count) { _weights.resize(count > 0 ? static_cast<size_t>(count) : 0, 0.0f); }

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= BlendShapeCount()) {
        Console::Error("Blend shape index " + std::to_string(index) + " out of range (the mesh has " +
                           std::to_string(BlendShapeCount()) + ")",
                       &Owner());
        return;
    }
    _weights[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= BlendShapeCount()) return 0.0f;
    return _weights[static_cast<size_t>(index)];
}

}  // namespace engine
