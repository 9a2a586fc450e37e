/*
 * Finds walking routes by breadth-first search, so the route found has the fewest steps.
 * CalculatePath converts both positions to cells and fills _nodes with visited cells and links
 * back to where each was reached from. BuildPath then follows those links from the last cell to
 * the start and reverses them. Each search discards the nodes of the one before.
 */
#include "game/world/WorldPathFinder.h"

#include <algorithm>

#include "engine/Console.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"

void WorldPathFinder::OnWake() { _world = GetComponent<World>(); }

std::optional<std::vector<engine::Vec3>> WorldPathFinder::CalculatePath(engine::Vec3 startPosition,
                                                                        engine::Vec3 targetPosition) {
    World* world = _world.Get();
    if (!world) {
        engine::Console::Error("The path finder has no world next to it", &Owner());
        return std::nullopt;
    }
    Vector2Int start = world->GetCoords(startPosition);
    Vector2Int target = world->GetCoords(targetPosition);
    _pathDictionary.clear();
    _nodes.clear();
    _nodes.push_back({start, -1});
    _pathDictionary.emplace(start, 0);
    // The nodes vector doubles as the queue: nodes are appended in queue order.
    for (size_t front = 0; front < _nodes.size(); ++front) {
        const int current = static_cast<int>(front);
        world->GetAdjacentTiles(_nodes[front].index, false, _adjacent);
        for (IslandTile* tile : _adjacent) {
            // Tested before passability, so a blocked cell can still be the goal; the path ends at
            // the current cell beside it.
            if (tile->Coords == target) return BuildPath(current, startPosition);
            // emplace fails for a cell already seen, so no cell is queued twice.
            if (tile->IsNPCPassable() && _pathDictionary.emplace(tile->Coords, static_cast<int>(_nodes.size())).second)
                _nodes.push_back({tile->Coords, current});
        }
    }
    return std::nullopt;
}

std::vector<engine::Vec3> WorldPathFinder::BuildPath(int node, engine::Vec3 startPosition) const {
    World& world = *_world;
    std::vector<engine::Vec3> path;
    for (int n = node; n >= 0; n = _nodes[static_cast<size_t>(n)].cameFrom)
        path.push_back(world.GetPosition(_nodes[static_cast<size_t>(n)].index));
    std::reverse(path.begin(), path.end());
    path.front() = startPosition;
    return path;
}
