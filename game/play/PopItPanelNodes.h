#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

// The walking nodes of a panel: the children of nodesParent, in child order (four of them: bottom
// left, top left, top right, bottom right, "up" being +z). Their world positions are read on the
// first request and kept, as panels never move.
class PopItPanelNodes : public engine::Component {
public:
    ENGINE_COMPONENT(PopItPanelNodes)
    PopItPanelNodes() = default;

    engine::Ref<engine::SceneObject> nodesParent;

    const std::vector<engine::Vec3>& GetNodePositions();

private:
    engine::Transient<std::vector<engine::Vec3>> _nodePositionsCache;
    engine::Transient<bool> _cached = false;
};
