/*
 * Builds a walking graph from the unlocked panels of a group and answers questions about them.
 * AddPopIt records a panel whether it is unlocked or not; OnPopItActivated gives it four nodes,
 * joins them in a ring and links them to the open panels beside it. GetPopPathFrom then walks that
 * graph from the entrance. The nodes point at each other directly, so they are kept on the heap at
 * fixed addresses for as long as the group lives.
 */
#include "game/play/PopItGroup.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "engine/Console.h"
#include "engine/Format.h"
#include "game/play/PopItPanelController.h"
#include "game/play/PopItPanelNodes.h"

namespace {

// Works because the slots are numbered in pairs, 0 with 1 and 2 with 3; renumbering them in
// PopItNode would break Link.
constexpr int Opposite(int slot) { return slot ^ 1; }  // up ↔ down, right ↔ left

// Sets both directions of a link.
void Link(PopItNode& from, int slot, PopItNode& to) {
    from.neighbors[slot] = &to;
    to.neighbors[Opposite(slot)] = &from;
}

}  // namespace

PopItPanelController* PopItGroup::AsPanel(IPopItPanel& panel) { return dynamic_cast<PopItPanelController*>(&panel); }

void PopItGroup::AddPopIt(IPopItPanel& panel) {
    if (PopItPanelController* p = AsPanel(panel)) _popIts.push_back(p);
}

void PopItGroup::OnPopItActivated(IPopItPanel& panel) {
    PopItPanelController* added = AsPanel(panel);
    // A second call for a panel must stop here: its new nodes would be linked and listed, then
    // freed when the map refuses the duplicate key.
    if (!added || _activatedNodeGroups.count(added)) return;

    auto group = std::make_unique<PopItNodesGroup>();
    auto& n = group->nodes;
    PopItPanelNodes* markers = added->GetComponent<PopItPanelNodes>();
    const std::vector<engine::Vec3> none;
    const std::vector<engine::Vec3>& positions = markers ? markers->GetNodePositions() : none;
    if (positions.size() < n.size())
        engine::Console::Error(engine::Format("Pop-it panel {0} has {1} walking nodes instead of 4; the rest stand at its centre",
                                              added->Owner().name, positions.size()),
                               &added->Owner());
    for (size_t i = 0; i < n.size(); ++i) n[i].position = i < positions.size() ? positions[i] : added->GetTransform().Position();

    // The panel's own ring.
    Link(n[0], PopItNode::Up, n[1]);
    // Seen from above with +z up, node 0 is bottom left, 1 top left, 2 top right and 3 bottom
    // right; the markers must come in that order.
    Link(n[0], PopItNode::Right, n[3]);
    Link(n[2], PopItNode::Left, n[1]);
    Link(n[2], PopItNode::Down, n[3]);

    // Edges shared with the unlocked panels beside it (grid y grows southwards, "down").
    const Vector2Int c = added->Coords();
    // The new panel joins _activatedPopIts after this loop, so it isn't compared with itself. With
    // the new panel at (2, 3) and other at (2, 4), other lies south, so nodes 0 and 3 link down to
    // its nodes 1 and 2.
    for (PopItPanelController* other : _activatedPopIts) {
        auto& o = _activatedNodeGroups.at(other)->nodes;
        const Vector2Int oc = other->Coords();
        if (oc.x == c.x && oc.y == c.y + 1) {
            Link(n[0], PopItNode::Down, o[1]);
            Link(n[3], PopItNode::Down, o[2]);
        } else if (oc.x == c.x && c.y == oc.y + 1) {
            Link(n[1], PopItNode::Up, o[0]);
            Link(n[2], PopItNode::Up, o[3]);
        } else if (oc.y == c.y && oc.x == c.x + 1) {
            Link(n[2], PopItNode::Right, o[1]);
            Link(n[3], PopItNode::Right, o[0]);
        } else if (oc.y == c.y && c.x == oc.x + 1) {
            Link(n[1], PopItNode::Left, o[2]);
            Link(n[0], PopItNode::Left, o[3]);
        }
    }
    for (PopItNode& node : n) _activatedNodesList.push_back(&node);
    _activatedPopIts.push_back(added);
    _activatedNodeGroups.emplace(added, std::move(group));
}

const PopItNodesGroup* PopItGroup::NodesOf(const PopItPanelController& panel) const {
    auto it = _activatedNodeGroups.find(&panel);
    return it == _activatedNodeGroups.end() ? nullptr : it->second.get();
}

PopItPanelController* PopItGroup::GetClosestActivePopIt(engine::Vec3 from) const {
    PopItPanelController* closest = nullptr;
    float best = 0;
    for (PopItPanelController* panel : _popIts) {
        if (!panel->IsActivated() || !panel->IsLinkedWithNPCPassableTile()) continue;
        const float d = engine::Vec3::Distance(from, panel->GetTransform().Position());
        if (!closest || d < best) {
            closest = panel;
            best = d;
        }
    }
    return closest;
}

std::vector<engine::Vec3> PopItGroup::GetPopPathFrom(engine::Vec3 entrance) const {
    std::vector<engine::Vec3> path;
    PopItPanelController* panel = GetClosestActivePopIt(entrance);
    const PopItNodesGroup* nodes = panel ? NodesOf(*panel) : nullptr;
    // Also empty when the closest panel's tile is unlocked but OnPopItActivated hasn't given the
    // panel its nodes yet.
    if (!nodes) return path;
    const PopItNode* start = &nodes->nodes[0];
    float best = engine::Vec3::Distance(entrance, start->position);
    for (const PopItNode& node : nodes->nodes) {
        const float d = engine::Vec3::Distance(entrance, node.position);
        if (d < best) {
            start = &node;
            best = d;
        }
    }

    // start is in the queue twice and visited drops the second. The rest of the list picks up
    // nodes that no link reaches.
    std::deque<const PopItNode*> queue{start};
    queue.insert(queue.end(), _activatedNodesList.begin(), _activatedNodesList.end());
    std::unordered_set<const PopItNode*> visited;
    path.reserve(_activatedNodesList.size());
    // Depth first with an explicit stack, in the order a recursive visit takes.
    struct Frame {
        const PopItNode* node;
        int next;
    };
    std::vector<Frame> stack;
    while (!queue.empty()) {
        const PopItNode* root = queue.front();
        queue.pop_front();
        if (!visited.insert(root).second) continue;
        path.push_back(root->position);
        stack.push_back({root, 0});
        while (!stack.empty()) {
            // The push_back below may move the frames, so top must not be used after it; next is
            // advanced before that.
            Frame& top = stack.back();
            if (top.next >= 4) {
                stack.pop_back();
                continue;
            }
            // A lone panel entered at node 0 gives 0, 1, 2, 3. After a dead end the path goes
            // straight to the next new node, without the steps back.
            const PopItNode* neighbour = top.node->neighbors[static_cast<size_t>(top.next++)];
            if (!neighbour || !visited.insert(neighbour).second) continue;
            path.push_back(neighbour->position);
            stack.push_back({neighbour, 0});
        }
    }
    return path;
}

std::vector<std::string> PopItGroup::GetResourceIdsIncluded() const {
    std::vector<std::string> ids;
    for (const PopItPanelController* panel : _popIts) {
        std::vector<std::string> own = panel->GetResourceIdsIncluded();
        ids.insert(ids.end(), own.begin(), own.end());
    }
    return ids;
}

ResourceAmounts PopItGroup::GetAvailableResourcesCount() const {
    ResourceAmounts counts;
    for (const PopItPanelController* panel : _activatedPopIts)
        for (const auto& [id, n] : panel->CountPopIts()) counts[id] += n;
    return counts;
}

// Locked panels are passed over, so a group with none unlocked counts as clear.
bool PopItGroup::IsClear() const {
    for (const PopItPanelController* panel : _popIts)
        if (panel->IsActivated() && !panel->IsClear()) return false;
    return true;
}
