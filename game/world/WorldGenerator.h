#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/data/TileData.h"
#include "game/data/Vector2Int.h"
#include "game/world/IPlacedObject.h"
#include "game/world/IPopItPanel.h"
#include "game/world/IslandObject.h"
#include "game/world/IslandTile.h"
#include "game/world/WorldMaps.h"

class World;

// Builds the world from the tile table and the saved progress: a tile per land row with the
// object standing on it, walls around the walkable area and the visibility of the locked
// tiles; then keeps it consistent as tiles are unlocked. The first template of each list is
// the fallback when no template matches a row.
class WorldGenerator : public engine::Component {
public:
    ENGINE_COMPONENT(WorldGenerator)
    static constexpr const char* WallLayerName = "Collider";
    static constexpr int MinCoord = 1;
    static constexpr int MaxCoord = 99;

    engine::Ref<World> world;
    engine::Ref<engine::SceneObject> wallParent;
    std::vector<engine::Ref<IslandTile>> tileTemplates;
    std::vector<engine::Ref<IslandObject>> minigameTemplates;
    std::vector<engine::Ref<IslandObject>> storeTemplates;
    std::vector<engine::Ref<IslandObject>> storageTemplates;
    std::vector<engine::Ref<engine::SceneObject>> popItTemplates;

    void Setup(int worldId, WorldMaps& maps);
    // False, with the reason logged, when the table or the templates do not allow a world.
    bool GenerateWorld();
    void OnTileUnlocked(IslandTile& tile);
    std::vector<IslandTile*> GetNeighborTiles(Vector2Int coords) const;
    bool IsKeyTileLocked(const IslandTile& tile) const;

    static std::string WallName(Vector2Int coords);

private:
    IslandTile& CreateTile(const TileData& row);
    void PlaceObject(IslandTile& tile, const TileData& row);
    engine::SceneObject& PlacePopIt(IslandTile& tile, int popItId);
    IPlacedObject& PlaceBuilding(IslandTile& tile, TileType kind, int id,
                                 const std::vector<engine::Ref<IslandObject>>& templates, const char* what);
    void SubscribeToTile(IslandTile& tile);
    void BuildWalls();
    void PutWall(Vector2Int coords);
    void SetInitialVisibility(IslandTile& start);
    void SetHiddenState(IslandTile& tile, bool anyNeighbourUnlocked);
    IslandTile* FindTile(Vector2Int coords) const;

    int _worldId = 0;
    WorldMaps* _maps = nullptr;
    std::vector<IPopItPanel*> _popItPanelControllers;
    std::vector<IPlacedObject*> _fidgetStorages;
};
