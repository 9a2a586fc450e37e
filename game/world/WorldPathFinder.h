#pragma once
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/data/Vector2Int.h"
#include "game/world/WorldMaps.h"

class IslandTile;
class World;

// Routes for helpers over the tile grid: a breadth-first search across edge neighbours they may
// walk on. Sits next to World.
class WorldPathFinder : public engine::Component {
public:
    ENGINE_COMPONENT(WorldPathFinder)

    struct PathNode {
        Vector2Int index;
        int cameFrom = -1;  // into the search's nodes; -1 for the start
    };

    // World positions from startPosition (exactly) to the last cell before the target's; none
    // when no route exists. The target cell itself need not be walkable and is not in the list.
    std::optional<std::vector<engine::Vec3>> CalculatePath(engine::Vec3 startPosition, engine::Vec3 targetPosition);

protected:
    void OnWake() override;

private:
    std::vector<engine::Vec3> BuildPath(int node, engine::Vec3 startPosition) const;

    CoordsMap<int> _pathDictionary;  // the last search's visited cells → node
    std::vector<PathNode> _nodes;
    std::vector<IslandTile*> _adjacent;
    engine::Ref<World> _world;
};
