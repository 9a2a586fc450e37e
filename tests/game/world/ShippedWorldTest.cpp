/*
 * Loads the real tables and world scene and checks concrete facts about them: tile states, walls,
 * decorations, camera, snapshot, helper routes and purchaser settings. The fixture registers the
 * databases, loads the scene and adds panel and building templates, all before the first step, so
 * the tests see a finished world. A derived fixture unlocks every tile in the saved data first,
 * which opens the whole map for the route test. The expected ids, counts and cells come from the
 * shipped data, so changing that data means changing them too.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/CircleCollider.h"
#include "engine/VirtualCamera.h"
#include "game/content/WorldPurchaser.h"
#include "game/content/WorldScene.h"
#include "game/world/DecorationController.h"
#include "game/world/Purchaser.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;
using State = IslandTile::State;

namespace {

engine::EngineConfig ShippedResources() {
    engine::EngineConfig config;
    // Built from the source directory, so the tests do not depend on the folder they are started
    // from.
    config.resourcesDir = std::string(POPIT_SOURCE_DIR) + "/resources";
    return config;
}

}  // namespace

// World 1 as shipped: the tables and the world scene, with stand-ins for the placed objects
// that other folders supply (first in their lists only when those folders added none).
class ShippedWorldTest : public ::testing::Test {
protected:
    explicit ShippedWorldTest(bool everyTileUnlocked = false) : engine(ShippedResources()) {
        // These registries are static and may still hold what an earlier test put there, so they
        // are emptied before anything is registered.
        DatabaseCenter::Clear();
        Orvane::TL::EventBroadcaster::Clear();
        engine::StateSnapshot::Clear();
        DatabaseCenter::Register(std::make_shared<GameConfig>());
        auto tiles = std::make_shared<TileDatabase>();
        DatabaseCenter::Register(tiles);
        auto saved = std::make_shared<WorldDatabase>();
        // The unlocks are written before the scene loads, so the world comes up with its tiles
        // open and nothing has to be bought.
        if (everyTileUnlocked)
            for (const TileData& row : tiles->GetEveryTileDataIn(1)->Rows()) saved->TileUnlocked(1, row.id);
        DatabaseCenter::Register(saved);
        engine.GetScenes().Register("0826_internal", &BuildWorldScene);
        engine::Scene* scene = engine.GetScenes().LoadNow("0826_internal");
        engine.GetScenes().SetActiveScene(*scene);
        world = engine.GetScenes().FindObjectOfType<World>();
        WorldGenerator& generator = *engine.GetScenes().FindObjectOfType<WorldGenerator>();
        // The last argument below turns an id into the first of its hundred by integer division:
        // 10402 / 100 * 100 + 1 = 10401, so 10401 and 10402 share 10401.
        for (int id : {10201, 10301, 10401, 10402, 10501, 10601, 10701, 10702, 10801, 10901, 11001, 11002})
            generator.popItTemplates.push_back(
                MakePanelTemplate("Panel_" + std::to_string(id), id, id / 100 * 100 + 1));
        for (int id : {10101, 10201, 10301}) {
            generator.storeTemplates.push_back(MakeBuildingTemplate("Shop", TileType::Store, id));
            generator.storageTemplates.push_back(MakeBuildingTemplate("Storage", TileType::Storage, id));
            generator.minigameTemplates.push_back(MakeBuildingTemplate("Minigame", TileType::Minigame, id));
        }
        // The first step comes only now, when the generator has its templates.
        engine.Step();
    }
    ~ShippedWorldTest() override {
        // A destructor's body runs before the members are destroyed, so the registries are emptied
        // while the engine still exists.
        DatabaseCenter::Clear();
        engine::StateSnapshot::Clear();
    }

    engine::Engine engine;
    World* world = nullptr;
};

TEST_F(ShippedWorldTest, ANewGameShowsTheSlotsAroundTheStartTiles) {
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->IsGenerated);
    EXPECT_EQ(world->Tiles().size(), 56u);
    // Only the nine visible tiles are listed. The loop expects each of the other 47 to be
    // Invisible, so a tile that shows too early fails as well.
    std::map<int, State> expected = {
        {101001, State::Unlocked}, {101022, State::Unlocked}, {101002, State::Unlocked},
        {101033, State::Locked},   {101003, State::Locked},   {101004, State::Locked},
        {101006, State::Locked},   {101008, State::Locked},   {101018, State::Locked},
    };
    for (const IslandTile* tile : world->Tiles()) {
        auto it = expected.find(tile->id);
        State want = it == expected.end() ? State::Invisible : it->second;
        EXPECT_EQ(tile->GetState(), want) << tile->id;
    }
    IslandTile& bridge = *world->GetIslandTile(101018);
    EXPECT_EQ(bridge.GetLockMode(), PurchaseSlot::LockMode::Land);
    // The count is 0 although three tiles are already unlocked: tiles open from the start do not
    // count as lands.
    EXPECT_EQ(bridge.purchaseSlot->landCountText->text, "0/6");
    EXPECT_EQ(world->GetIslandTile(101033)->purchaseSlot->purchaseCostDisplay->text, "5");
    EXPECT_EQ(world->GetIslandTile(101001)->GetTransform().Position(), (engine::Vec3{0, 0, 0})) << "the spawn";
}

TEST_F(ShippedWorldTest, WallsCloseTheOpenLandAndThePond) {
    const auto& walls = world->Maps().walls;
    // Walls are looked up by cell, so an open cell must have no entry at all.
    for (Vector2Int open : {Vector2Int{11, 12}, Vector2Int{12, 12}, Vector2Int{11, 11}})
        EXPECT_EQ(walls.count(open), 0u) << open.x << "," << open.y;
    for (Vector2Int closed : {Vector2Int{11, 10}, Vector2Int{13, 11}, Vector2Int{16, 11}, Vector2Int{17, 11},
                              Vector2Int{13, 12}, Vector2Int{21, 12}})
        EXPECT_EQ(walls.count(closed), 1u) << closed.x << "," << closed.y;
}

TEST_F(ShippedWorldTest, DecorationsWaitForTheirCellsAndTheCameraFollowsThePlayer) {
    auto decorations = engine.GetScenes().FindObjectsOfType<DecorationController>(true);
    EXPECT_EQ(decorations.size(), 11u);
    for (DecorationController* decoration : decorations) {
        // A decoration is tied to its tile by position alone: the cell it stands on decides when
        // it shows.
        IslandTile* tile = world->GetIslandTile(world->GetCoords(decoration->GetTransform().Position()));
        ASSERT_NE(tile, nullptr) << decoration->Owner().name;
        // The first child is what appears and disappears, so its state is read and not that of the
        // controller's own object.
        bool shown = decoration->GetTransform().GetChild(0).Owner().ActiveSelf();
        EXPECT_EQ(shown, tile->IsUnlocked()) << decoration->Owner().name;
    }
    // The shipped scene brings its own player; the camera follows whichever object carries the tag.
    engine::SceneObject* player = engine.GetScenes().FindWithTag("Player");
    if (!player) {
        player = &engine.GetScenes().Create("Player");
        player->tag = "Player";
    }
    // Gives the camera a frame to pick up the tagged player, which may have been created only just
    // now.
    engine.Step();
    auto* follow = engine.GetScenes().FindObjectOfType<engine::VirtualCamera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->follow.Get(), player);
}

TEST_F(ShippedWorldTest, TheStateSnapshotListsEveryTile) {
    engine::Json state = engine::StateSnapshot::Collect(engine);
    ASSERT_TRUE(state.contains("world"));
    const engine::Json& tiles = state["world"]["tiles"];
    // Stops the test on a wrong size, as the fixed indices below rely on the entries being there.
    ASSERT_EQ(tiles.size(), 56u);
    EXPECT_EQ(tiles[0]["id"], 101001);
    EXPECT_EQ(tiles[0]["state"], "Unlocked");
    // The list is not sorted by id: 101033 comes fourth, although 101003 and 101004 exist.
    EXPECT_EQ(tiles[3]["id"], 101033);
    EXPECT_EQ(tiles[3]["state"], "Locked");
    EXPECT_EQ(tiles[3]["lockMode"], "Coin");
    EXPECT_EQ(tiles[3]["cost"], 5);
    EXPECT_EQ(tiles[3]["paid"], 0);
}

class OpenWorldTest : public ShippedWorldTest {
protected:
    // The flag has to go through the base constructor, because the world is already generated when
    // this body runs.
    OpenWorldTest() : ShippedWorldTest(true) {}
    // The cells of a helper's route from its storage to a panel, after the storage cell.
    std::vector<Vector2Int> Route(Vector2Int storage, Vector2Int panel) {
        WorldPathFinder& finder = *world->Owner().GetComponent<WorldPathFinder>();
        std::vector<Vector2Int> cells;
        auto path = finder.CalculatePath(world->GetPosition(storage), world->GetPosition(panel));
        // An unreachable panel gives an empty list, which matches none of the expected routes and
        // so fails the case.
        if (!path) return cells;
        // Starts at 1 to leave out the storage cell.
        for (size_t i = 1; i < path->size(); ++i) cells.push_back(world->GetCoords((*path)[i]));
        return cells;
    }
};

TEST_F(OpenWorldTest, HelpersReachTheirPanelsOverPlainLandWorkbenchTeleportAndHelipad) {
    struct Case {
        Vector2Int storage, panel;
        std::vector<Vector2Int> route;
    };
    // Routes end on a cell beside the panel, never on the panel itself: from {10, 13} to {10, 11}
    // the only cell is {10, 12}. The last case takes four cells for a distance of three, because
    // it goes round through row 16.
    const Case cases[] = {
        {{10, 13}, {10, 11}, {{10, 12}}},
        {{10, 13}, {8, 11}, {{10, 12}, {9, 12}, {8, 12}}},
        {{16, 13}, {18, 11}, {{16, 12}, {17, 12}, {18, 12}}},
        {{16, 13}, {18, 13}, {{17, 13}}},
        {{16, 17}, {15, 15}, {{15, 17}, {15, 16}}},
        {{16, 17}, {19, 17}, {{16, 16}, {17, 16}, {18, 16}, {19, 16}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Route(c.storage, c.panel), c.route)
            << c.storage.x << "," << c.storage.y << " to " << c.panel.x << "," << c.panel.y;
    // The panel is 9 + 5 = 14 cells away, so 13 fits a route that stops one short of it and makes
    // no detour.
    EXPECT_EQ(Route({11, 12}, {20, 17}).size(), 13u) << "across both bridges";
}

TEST_F(ShippedWorldTest, ACharacterGetsItsPurchaserFromTheSceneValues) {
    engine::SceneObject& character = engine.GetScenes().Create("Character");
    // The settings checked below are the ones PurchaserTest enters by hand, so its timing results
    // hold for the scene's own values too.
    Purchaser& purchaser = AddPurchaser(character);
    EXPECT_FLOAT_EQ(purchaser.purchaseInitialDelay, 0.4f);
    EXPECT_FLOAT_EQ(purchaser.purchaseInterval, 0.05f);
    engine::SceneObject& sphere = purchaser.Owner();
    EXPECT_EQ(sphere.name, "Purchaser");
    EXPECT_EQ(sphere.GetTransform().Parent(), &character.GetTransform());
    EXPECT_EQ(sphere.Layer(), engine.GetLayers().NameToLayer("Purchaser"));
    auto* trigger = sphere.GetComponent<engine::CircleCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    EXPECT_FLOAT_EQ(trigger->radius, 1.2f);
    // Layers: the sphere meets slots only, the body meets walls.
    const engine::Layers& layers = engine.GetLayers();
    EXPECT_TRUE(layers.Interact(layers.NameToLayer("Purchaser"), layers.NameToLayer("Purchase Slot")));
    EXPECT_FALSE(layers.Interact(layers.NameToLayer("Purchaser"), layers.NameToLayer("BuildingTrigger")));
    EXPECT_TRUE(layers.Interact(layers.NameToLayer("Player"), layers.NameToLayer("Collider")));
    EXPECT_FALSE(layers.Interact(layers.NameToLayer("Popper"), layers.NameToLayer("BuildingTrigger")));
    // The body must not meet slots itself: payment is left to the wider sphere, which has a layer
    // of its own.
    EXPECT_FALSE(layers.Interact(layers.NameToLayer("Player"), layers.NameToLayer("Purchase Slot")));
}
