#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

// The walking nodes of a panel: the children of nodesParent, in child order (four of them: bottom
// left, top left, top right, bottom right, "up" being +z). Their world positions are read on the
// first request and kept, as panels never move.
class PopItPanelNodes : public engine::Component {
public:
    ENGINE_COMPONENT(PopItPanelNodes)
    PopItPanelNodes() = default;
    PopItPanelNodes(const PopItPanelNodes& other) : engine::Component(other), nodesParent(other.nodesParent) {}

    engine::Ref<engine::SceneObject> nodesParent;

    const std::vector<engine::Vec3>& GetNodePositions();

private:
    std::vector<engine::Vec3> _nodePositionsCache;
    bool _cached = false;
};
