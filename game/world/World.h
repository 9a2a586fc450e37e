#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/data/ISaveLoadData.h"
#include "game/data/Vector2Int.h"
#include "game/world/WorldMaps.h"

class DecorationController;
class IPlacedObject;
class IslandTile;
class WorldGenerator;

// The world's grid (a cell is 4 × 4 units; grid x along +x, grid y along −z) and its registries:
// tiles by coordinates and id, emerged pop-it panels, decorations, pop-it groups and shops.
// Generates the world when it starts. Before a save it records what the player has paid into the
// slot being paid, so the totals and the world's record agree on those coins.
class World : public engine::Component, public ISaveLoadData {
public:
    ENGINE_COMPONENT(World)
    static constexpr float CellSize = 4;
    static constexpr const char* SnapshotName = "world";

    World() = default;

    engine::Event<> OnGeneratingDone;
    // Set after OnGeneratingDone was raised: its listeners still read false.
    engine::Transient<bool> IsGenerated = false;
    int worldId = 1;
    Vector2Int origin;
    engine::Ref<WorldGenerator> worldGenerator;

    engine::Vec3 GetPosition(Vector2Int coords) const;
    Vector2Int GetCoords(engine::Vec3 position) const;
    // An unknown id is an error: logged, null.
    IslandTile* GetIslandTile(int id) const;
    IslandTile* GetIslandTile(Vector2Int coords) const;
    // The tile at coords and its edge neighbours (all nine cells with diagonal), where tiles
    // exist; dx −1, 0, 1 outer, dy −1, 0, 1 inner.
    std::vector<IslandTile*> GetAdjacentTiles(Vector2Int coords, bool diagonal) const;
    void GetAdjacentTiles(Vector2Int coords, bool diagonal, std::vector<IslandTile*>& out) const;
    // Unknown ids are errors: logged, null.
    IPopItGroup* GetPopItGroup(int groupId) const;
    IPlacedObject* GetStore(int id) const;

    void RegisterPopItToGroup(IPopItPanel& popIt);
    void RegisterDecoration(DecorationController& decoration);
    void OnIslandOpen(IslandTile& tile);
    void OnPopItEmerged(IslandTile& tile, IPopItPanel& popIt);
    void DisableLands(IslandTile& tile, IPopItPanel* popIt, Vector2Int popItCoords);
    void CheckDisablingLands(IslandTile& tile);

    // Every tile in table order.
    const std::vector<IslandTile*>& Tiles() const { return _maps->tiles; }
    const WorldMaps& Maps() const { return _maps; }
    // Every tile with its state and payment, and the walls.
    SnapshotPart SnapshotSection() const override { return {SnapshotName}; }
    engine::Json Snapshot() const override;

    // The world's record is WorldDatabase's; the world only brings its payments up to date.
    void LoadData() override {}
    void SaveData() override {}
    void DeleteData() override {}
    void FinishPendingWork(SaveMoment moment) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Transient<WorldMaps> _maps;
    engine::Transient<CoordsMap<IPopItPanel*>> _popItsDictionary;
    engine::Transient<CoordsMap<engine::Ref<DecorationController>>> _decorationDictionary;
};
