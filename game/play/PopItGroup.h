#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/data/ResourceAmounts.h"
#include "game/world/IPopItPanel.h"

class PopItPanelController;

// One walking node of a panel; neighbours by slot: 0 up (+z), 1 down, 2 right (+x), 3 left.
struct PopItNode {
    static constexpr int Up = 0, Down = 1, Right = 2, Left = 3;
    std::array<PopItNode*, 4> neighbors{};
    engine::Vec3 position;
};

// The four nodes of one unlocked panel.
struct PopItNodesGroup {
    std::array<PopItNode, 4> nodes;
};

// The panels of one pop-it group: the working area of one storage helper. It knows which of its
// panels are unlocked (in the order they opened), joins their nodes into one walking graph,
// plans a helper's way over all of them, tells whether all are popped and counts their bubbles.
// Its lists only grow.
class PopItGroup : public IPopItGroup {
public:
    explicit PopItGroup(int id) : _id(id) {}

    int Id() const override { return _id; }
    void AddPopIt(IPopItPanel& panel) override;
    void OnPopItActivated(IPopItPanel& panel) override;

    bool IsActivated() const { return !_activatedPopIts.empty(); }
    const std::vector<PopItPanelController*>& GetPopIts() const { return _popIts; }
    const std::vector<PopItPanelController*>& GetActivatedPopIts() const { return _activatedPopIts; }
    // The nearest unlocked panel that touches a tile helpers walk on; none when no panel qualifies.
    PopItPanelController* GetClosestActivePopIt(engine::Vec3 from) const;
    // Every node of every unlocked panel once: from the node of the closest panel nearest to the
    // entrance, depth first (up, down, right, left); nodes not joined to it come after.
    std::vector<engine::Vec3> GetPopPathFrom(engine::Vec3 entrance) const;
    // The ids of every panel, unlocked or not, joined in panel order (ids may repeat).
    std::vector<std::string> GetResourceIdsIncluded() const;
    // Bubbles (popped or not) per id over the unlocked panels.
    ResourceAmounts GetAvailableResourcesCount() const;
    // No unlocked panel has bubbles left.
    bool IsClear() const;

    const std::vector<PopItNode*>& ActivatedNodes() const { return _activatedNodesList; }
    const PopItNodesGroup* NodesOf(const PopItPanelController& panel) const;

private:
    static PopItPanelController* AsPanel(IPopItPanel& panel);

    int _id;
    std::vector<PopItPanelController*> _popIts;
    std::vector<PopItPanelController*> _activatedPopIts;
    std::map<const PopItPanelController*, std::unique_ptr<PopItNodesGroup>> _activatedNodeGroups;
    std::vector<PopItNode*> _activatedNodesList;
};
