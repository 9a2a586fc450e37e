/*
 * Turns short text rows into registered tables and builds a world that generates itself from them
 * on the first engine step. The order is fixed: Tables, then MakeWorld, then any further templates
 * or saved progress, then Generate, after which tiles and slots can be looked up by id. The fakes
 * do no game work; they count calls and keep pointers, so tests can see what the generator did
 * with them and when. Databases, event subscriptions, pools and snapshots are static state shared
 * by the whole process, which is why the fixture resets them before and after each test.
 */
#pragma once
// A tiny world for the world tests: tables from text, a plain tile template, fake placed
// objects, and the engine that runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/ClipPlayer.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Layers.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "engine/Text.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/SaveFiles.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "game/world/ILandObject.h"
#include "game/world/IPlacedObject.h"
#include "game/world/IPopItPanel.h"
#include "game/world/IslandObject.h"
#include "game/world/IslandTile.h"
#include "game/world/PurchaseSlot.h"
#include "game/world/World.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldPathFinder.h"

namespace worldtest {

// One tile_data row: "id,x,y,type[,value[,road[,coins[,lands]]]]" in the table's columns.
inline std::string Row(int id, int x, int y, TileType type, int value = 0, int road = 600, int coins = 10,
                       int lands = 0) {
    // World and island are fixed to 1, and the cell is packed as 100 * y + x, so (6,5) becomes 506
    // and (50,100) becomes 10050. An x of 100 or more would run into y. Row(2, 6, 5, type, 0, 600,
    // 100) puts 2 in tile_id, 506 in tile_xy and 100 in the coin column.
    return "1," + std::to_string(id) + ",1," + std::to_string(100 * y + x) + "," +
           std::to_string(static_cast<int>(type)) + "," + std::to_string(value) + "," + std::to_string(road) + "," +
           std::to_string(coins) + "," + std::to_string(lands) + ",0\n";
}

// The order of these names must match the order in which Row writes its values.
inline const char* TileHeader =
    "world_id,tile_id,island_id,tile_xy,tile_type,tile_type_value,road,tile_open_coin_count,"
    "tile_open_landCount_count,tile_open_rv_count\n";

struct FakeGroup : IPopItGroup {
    explicit FakeGroup(int id_) : id(id_) {}
    int id;
    // Plain pointers to panels that live in the scene; the group does not own them.
    std::vector<IPopItPanel*> popIts;
    std::vector<IPopItPanel*> activated;
    int Id() const override { return id; }
    void AddPopIt(IPopItPanel& panel) override { popIts.push_back(&panel); }
    void OnPopItActivated(IPopItPanel& panel) override { activated.push_back(&panel); }
};

// A panel that records what the world asks of it; its land opening registers it with its group.
struct FakePanel : engine::Component, IPopItPanel, ILandObject {
    ENGINE_COMPONENT(FakePanel)
    FakePanel() = default;
    FakePanel(int popItId_, int groupId_) : popItId(popItId_), groupId(groupId_) {}
    int popItId = 0;
    int groupId = 0;
    int initialized = 0;
    // Stays 0 if Initialize finds no World above the panel. Compared with the number of land rows,
    // it tells whether the panel was started after the last tile was made.
    size_t tilesAtInitialize = 0;
    int landActivated = 0;
    std::vector<IPopItPanel*> adjacent;
    int PopItId() const override { return popItId; }
    int GroupId() const override { return groupId; }
    void Initialize() override {
        ++initialized;
        if (World* world = GetComponentInParent<World>(true)) tilesAtInitialize = world->Tiles().size();
    }
    void AddAdjacentPanel(IPopItPanel& panel) override { adjacent.push_back(&panel); }
    // Makes a new group on each call and hands it over to the caller. Having one group per id is
    // therefore up to the caller.
    std::unique_ptr<IPopItGroup> CreateGroup() const override { return std::make_unique<FakeGroup>(groupId); }
    void OnLandActivated() override { ++landActivated; }
};

// A shop, storage or minigame.
struct FakeBuilding : engine::Component, IPlacedObject, ILandObject {
    ENGINE_COMPONENT(FakeBuilding)
    FakeBuilding() = default;
    // The kind is a parameter, so one class can stand in for stores, storages and minigames.
    FakeBuilding(TileType kind_, int id_) : kind(kind_), id(id_) {}
    TileType kind = TileType::Store;
    int id = 0;
    int initialized = 0;
    int landActivated = 0;
    TileType PlacedOn() const override { return kind; }
    int PlacedObjectId() const override { return id; }
    // Counted rather than flagged, so a test can tell one call from none or from two.
    void Initialize() override { ++initialized; }
    void OnLandActivated() override { ++landActivated; }
};

// A tile template: a land with four quarters and four rim pieces 2.3 off the centre (inside a
// neighbour's square), an appear clip, and a purchase slot with its labels.
inline engine::Ref<IslandTile> MakeTileTemplate(const std::string& name, int roadId) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& root = scenes.CreateTemplate(name);
    auto& tile = root.AddComponent<IslandTile>();
    tile.roadId = roadId;
    engine::SceneObject& land = scenes.Create("Land", &root);
    auto& appear = land.AddComponent<engine::ClipPlayer>(0.35f);
    // Switching the land on is enough to play the 0.35 s clip.
    appear.playOnEnable = true;
    // Cells are 4 apart, so a tile reaches 2 from its centre. Quarters at 1 lie inside it, while
    // rim pieces at 2.3 lie 0.3 into the next cell. Names and positions are matched by index, so
    // both arrays must keep the same order.
    const engine::Vec3 pieces[] = {{-1, 0, -1},   {-1, 0, 1},   {1, 0, 1},     {1, 0, -1},
                                   {-2.3f, 0, 0}, {2.3f, 0, 0}, {0, 0, -2.3f}, {0, 0, 2.3f}};
    const char* names[] = {"Q SW", "Q NW", "Q NE", "Q SE", "Rim W", "Rim E", "Rim S", "Rim N"};
    for (int i = 0; i < 8; ++i) scenes.Create(names[i], &land).GetTransform().SetLocalPosition(pieces[i]);
    // The land starts hidden and the slot visible; generation then sets both to suit the tile's
    // state.
    land.SetActive(false);
    tile.landObj = land;
    tile.appearAnimation = appear;

    engine::SceneObject& slotObject = scenes.Create("Slot", &root);
    // The slot object is put on the layer that PurchaseSlot names.
    slotObject.SetLayer(engine::Layers::Current().NameToLayer(PurchaseSlot::LayerName));
    // The trigger is 4 by 4, as wide as the whole cell.
    auto& trigger = slotObject.AddComponent<engine::BoxCollider>(engine::Vec3{4, 0.5f, 4});
    trigger.isTrigger = true;
    auto& slot = slotObject.AddComponent<PurchaseSlot>();
    engine::SceneObject& landCount = scenes.Create("LandCount", &slotObject);
    slot.landCountUIObject = landCount;
    slot.landCountText = landCount.AddComponent<engine::Text>();
    engine::SceneObject& cost = scenes.Create("Cost", &slotObject);
    slot.purchaseUIObject = cost;
    slot.purchaseCostDisplay = cost.AddComponent<engine::Text>();
    engine::SceneObject& arrow = scenes.Create("Arrow", &slotObject);
    // The arrow and the "new" mark start hidden, unlike the land count and the cost.
    arrow.SetActive(false);
    slot.purchaseArrow = arrow;
    engine::SceneObject& feedback = scenes.Create("New", &slotObject);
    feedback.SetActive(false);
    slot.newFeedback = feedback;
    tile.purchaseSlot = slot;
    tile.purchaseSlotObj = slotObject;
    return tile;
}

// A building template: an IslandObject root with the placed component on a child.
inline engine::Ref<IslandObject> MakeBuildingTemplate(const std::string& name, TileType kind, int id) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& root = scenes.CreateTemplate(name);
    auto& islandObject = root.AddComponent<IslandObject>();
    // Because the component sits on the child, a test that gets it from the world finds the
    // building's own name one parent up.
    scenes.Create("Body", &root).AddComponent<FakeBuilding>(kind, id);
    return islandObject;
}

inline engine::Ref<engine::SceneObject> MakePanelTemplate(const std::string& name, int popItId, int groupId) {
    engine::SceneObject& root = engine::Scenes::Current().CreateTemplate(name);
    // The panel component is on the root here, not on a child as for buildings. Its pop-it id and
    // group id are separate, so panels of different ids can share a group.
    root.AddComponent<FakePanel>(popItId, groupId);
    return root;
}

class WorldTest : public ::testing::Test {
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so the
    // engine exists during both resets.
    WorldTest() {
        Reset();
        engine::Console::StartCapture();
    }
    ~WorldTest() override {
        engine::Console::StopCapture();
        Reset();
    }
    // Clearing the broadcaster matters most: tests subscribe lambdas that capture their locals by
    // reference, and these must not be called once the test is over. Tests that build several
    // worlds also call this between cases.
    static void Reset() {
        DatabaseCenter::Clear();
        Orvane::TL::EventBroadcaster::Clear();
        Orvane::TL::ObjectPoolNonMB::Clear();
        engine::StateSnapshot::Clear();
    }

    // The tables; startTiles are the tiles a new game owns (at least two ids).
    void Tables(const std::string& rows, const std::string& keys = "", const std::string& startTiles = "") {
        // Without start tiles the list is "0 0", two ids that match no tile in these tests. A test
        // that wants a single start tile pads it in the same way, as "1 0".
        std::string config = "conf_group,conf_key,conf_type,conf_value\ntile,start_tile,string," +
                             (startTiles.empty() ? std::string("0 0") : startTiles) + "\n";
        DatabaseCenter::Register(std::make_shared<GameConfig>(CSVReader::Read(config)));
        DatabaseCenter::Register(std::make_shared<TileDatabase>(
            CSVReader::Read(std::string(TileHeader) + rows), CSVReader::Read("key_tile_id,target_tile_id\n" + keys)));
        // A fresh saved world each time: the engine's save store outlives the tables.
        SaveFiles::Delete(WorldDatabase::SAVE_ID);
        // Progress that a test wants restored has to be added after this point and before
        // Generate, as this call starts from an empty save.
        DatabaseCenter::Register(std::make_shared<WorldDatabase>());
    }

    // The world object with its generator and one tile template (more can be added before Start).
    World& MakeWorld(Vector2Int origin = {0, 0}) {
        engine::Scenes& scenes = engine.GetScenes();
        engine::SceneObject& object = scenes.Create("World");
        world = &object.AddComponent<World>();
        world->origin = origin;
        object.AddComponent<WorldPathFinder>();
        generator = &object.AddComponent<WorldGenerator>();
        // World and generator refer to each other, so both links are set here. Nothing is
        // generated until the engine steps.
        world->worldGenerator = *generator;
        generator->world = *world;
        generator->wallParent = scenes.Create("Walls", &object);
        // This template is first in the list, which makes it the fallback for roads that have no
        // template of their own.
        generator->tileTemplates.push_back(MakeTileTemplate("Tile_600", 600));
        return *world;
    }

    // Runs the world's start (generation).
    void Generate() { engine.Step(); }

    // The id must belong to a generated tile. Tests that expect no tile ask the world directly and
    // compare with null.
    IslandTile& Tile(int id) {
        IslandTile* tile = world->GetIslandTile(id);
        EXPECT_NE(tile, nullptr) << "tile " << id;
        return *tile;
    }
    PurchaseSlot& Slot(int id) { return *Tile(id).purchaseSlot; }
    // Needs Tables to have run, since that registers the database.
    WorldDatabase& Saved() { return *DatabaseCenter::Get<WorldDatabase>(); }
    static GameData& Totals() { return GameData::Instance(); }

    engine::Engine engine;
    // Null until MakeWorld, and replaced by each further call to it.
    World* world = nullptr;
    WorldGenerator* generator = nullptr;
};

}  // namespace worldtest
