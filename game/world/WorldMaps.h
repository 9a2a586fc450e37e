#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/data/Vector2Int.h"
#include "game/world/IPopItPanel.h"

class IslandTile;
class IPlacedObject;

struct Vector2IntHash {
    size_t operator()(const Vector2Int& v) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) |
                                     static_cast<uint32_t>(v.y));
    }
};

template <class T>
using CoordsMap = std::unordered_map<Vector2Int, T, Vector2IntHash>;

// The lookups World owns and WorldGenerator fills. Tiles keep the table's row order, which is
// also the order walls are built in.
struct WorldMaps {
    std::vector<IslandTile*> tiles;
    CoordsMap<IslandTile*> tilesByCoords;
    std::unordered_map<int, IslandTile*> tilesById;
    CoordsMap<engine::Ref<engine::SceneObject>> walls;
    std::map<int, std::unique_ptr<IPopItGroup>> popItGroups;
    std::unordered_map<int, IPlacedObject*> shops;
};
