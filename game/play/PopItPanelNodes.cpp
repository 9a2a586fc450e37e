/*
 * Fills the position list on the first call; a missing parent then leaves it empty for good, since
 * the flag is set first.
 */
#include "game/play/PopItPanelNodes.h"

#include "engine/SceneObject.h"

const std::vector<engine::Vec3>& PopItPanelNodes::GetNodePositions() {
    if (_cached) return _nodePositionsCache;
    _cached = true;
    if (engine::SceneObject* parent = nodesParent.Get())
        for (engine::Transform* child : parent->GetTransform().Children()) _nodePositionsCache->push_back(child->Position());
    return _nodePositionsCache;
}
