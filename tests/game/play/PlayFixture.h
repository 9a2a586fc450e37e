/*
 * Builds the small game worlds that the gameplay tests run in. The free functions assemble
 * bubbles, panels, characters and storages part by part, and the fixture registers the tables,
 * loads the totals and creates the world around them. A test calls Tables first, then MakeWorld,
 * puts its panel templates on the generator and calls Generate, which steps the engine once.
 * MakePlayer comes after MakeWorld when the character needs a world, because it links the world
 * only if one exists by then. The pointers world, generator and input are null until those calls
 * fill them.
 */
#pragma once
// Small worlds for the gameplay tests: tables from text, characters with a settable input, panel,
// storage, shop and spinner templates, all on the world scene's physics layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Console.h"
#include "engine/Layers.h"
#include "engine/Renderer.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"
#include "engine/SkinnedMeshRenderer.h"
#include "game/content/WorldLayers.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/HelperDatabase.h"
#include "game/data/PopItGroupDatabase.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/StoreDatabase.h"
#include "game/play/FidgetShop.h"
#include "game/play/FidgetStorage.h"
#include "game/play/IInputHandler.h"
#include "game/play/NPCInput.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItController.h"
#include "game/play/PopItGroup.h"
#include "game/play/PopItPanelController.h"
#include "game/play/PopItPanelNodes.h"
#include "game/play/PopperController.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/world/WorldFixture.h"

namespace playtest {

using worldtest::Row;

// A direction the test sets.
struct FakeInput : engine::Component, IInputHandler {
    ENGINE_COMPONENT(FakeInput)
    engine::Vec3 direction;
    // Handed over as set, neither normalised nor scaled, so a test can pass a vector as short as
    // 0.05 and see how the controller treats a weak push.
    engine::Vec3 GetInput() override { return direction; }
};

// Resolves the name in the current layer table, so the game's layer names have to be applied there
// first; Begin does that before a test body runs.
inline int LayerOf(const char* name) { return engine::Layers::Current().NameToLayer(name); }

// Column order for the upgrade rows. The row 10101,2,120,100,80,200,400 reads as storage 10101,
// level 2, capacity 120, capacity cost 100 and helper costs 80, 200 and 400.
inline const char* UpgradeHeader =
    "upgrade_storage_group_id,upgrade_storage_level,upgrade_storage_capacity,upgrade_storage_capacity_cost,"
    "upgrade_storage_npc_1_cost,upgrade_storage_npc_2_cost,upgrade_storage_npc_3_cost\n";

// Storage 10101: capacity 60 / 120 / 200, a video step to level 3, helper 1 hired for 30.
inline const char* DefaultUpgrades =
    "10101,1,60,-1,30,120,250\n"
    "10101,2,120,100,80,200,400\n"
    "10101,3,200,0,0,350,600\n";

// Bubbles of a 4 × 4 panel, pitch 0.9, in rows from -z to +z.
inline engine::Vec3 BubblePosition(int index) {
    // The remainder picks the column and the integer quotient the row: index 5 is column 1, row 1,
    // which gives (-0.45, 0, -0.45). Starting at -1.35 centres the four columns on zero. A list of
    // four ids fills just the row at z = -1.35.
    return {-1.35f + 0.9f * static_cast<float>(index % 4), 0, -1.35f + 0.9f * static_cast<float>(index / 4)};
}

// A bubble under parent: the four looks, a trigger on "PopItBubble".
inline PopItController& MakeBubble(engine::SceneObject& parent, const std::string& id, engine::Vec3 local) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& object = scenes.Create("Bubble", &parent);
    object.SetActive(false);  // wakes once its parts are wired
    object.GetTransform().SetLocalPosition(local);
    object.SetLayer(LayerOf("PopItBubble"));
    // Radius 0.45 is half of the 0.9 pitch, so neighbouring bubbles touch without overlapping.
    auto& trigger = object.AddComponent<engine::CircleCollider>(0.45f);
    trigger.isTrigger = true;
    auto& bubble = object.AddComponent<PopItController>();
    bubble.popItId = id;
    bubble.goldenMat = "Gold";
    // The same number of shapes as the skinned mesh below is made with; change both together.
    bubble.blendShapeCount = 4;
    // Makes a plain look: a child with its own renderer in "Plastic", the material the tests
    // expect back once gold is taken off. The deforming look is built separately because it needs
    // a skinned mesh with blend shapes.
    auto part = [&](const char* name) -> engine::SceneObject& {
        engine::SceneObject& o = scenes.Create(name, &object);
        o.AddComponent<engine::Renderer>().materialId = "Plastic";
        return o;
    };
    bubble.popItNormalTransform = part("Normal");
    engine::SceneObject& deforming = scenes.Create("Deforming", &object);
    auto& mesh = deforming.AddComponent<engine::SkinnedMeshRenderer>(4);
    mesh.materialId = "Plastic";
    bubble.popItTransform = deforming;
    bubble.meshRenderer = mesh;
    bubble.popItPoppedTransform = part("Popped");
    bubble.popItRimTransform = part("Rim");
    object.SetActive(true);
    return bubble;
}

// A panel template with one bubble per id and the four walking nodes; no feedback clips, so
// emerging and flipping move on at once.
inline engine::Ref<engine::SceneObject> MakePanelTemplate(const std::string& name, int popItId, int groupId,
                                                          const std::vector<std::string>& bubbleIds) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& root = scenes.CreateTemplate(name);
    root.SetLayer(LayerOf("PopItPanel"));
    engine::SceneObject& holder = scenes.Create("PopIts", &root);
    // The holder of the bubbles begins EmergeRise below the root. The trigger and the walking
    // nodes hang on the root instead, so they are not lowered with it.
    holder.GetTransform().SetLocalPosition({0, -PopItPanelController::EmergeRise, 0});
    for (size_t i = 0; i < bubbleIds.size(); ++i) MakeBubble(holder, bubbleIds[i], BubblePosition(static_cast<int>(i)));
    engine::SceneObject& nodes = scenes.Create("Nodes", &root);
    // The order is part of the contract: tests address the nodes by index, and the four form a
    // ring from (-1, -1) over (-1, 1) and (1, 1) to (1, -1). On a panel at (4, 0, 0) they lie at
    // (3, -1), (3, 1), (5, 1) and (5, -1).
    for (engine::Vec3 p : {engine::Vec3{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}})
        scenes.Create("Node", &nodes).GetTransform().SetLocalPosition(p);
    // 4 × 4 equals the pitch of the world's cells, so the trigger is as wide as a tile and larger
    // than the block of bubbles.
    auto& trigger = root.AddComponent<engine::BoxCollider>(engine::Vec3{4, 1, 4});
    trigger.isTrigger = true;
    auto& panel = root.AddComponent<PopItPanelController>();
    panel.popItId = popItId;
    panel.groupId = groupId;
    panel.popItParent = holder;
    // The flip tests wait 0.8 seconds and then expect the panel to be at rest, so this duration
    // has to stay below that.
    panel.rotateDuration = 0.5f;
    root.AddComponent<PopItPanelNodes>().nodesParent = nodes;
    return root;
}

// The count must not be negative: the cast to size_t would turn it into a huge length.
inline std::vector<std::string> Ids(int count, const std::string& id) { return std::vector<std::string>(static_cast<size_t>(count), id); }

// A walking character: a body (no gravity), a capsule on the layer, the controller and a settable
// input, and a pop tool 0.7 ahead on "Popper".
inline PlayerController& AddCharacterParts(engine::SceneObject& object, const char* layer, float speed) {
    engine::Scenes& scenes = engine::Scenes::Current();
    object.SetLayer(LayerOf(layer));
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    object.AddComponent<engine::CircleCollider>(0.35f);
    auto& controller = object.AddComponent<PlayerController>();
    controller.moveSpeed = speed;
    controller.rotateSpeed = 540;
    controller.moveSpeedSmoothDamp = 8;
    engine::SceneObject& tool = scenes.Create("PopTool", &object);
    tool.GetTransform().SetLocalPosition({0, 0.1f, 0.7f});
    tool.SetLayer(LayerOf("Popper"));
    tool.AddComponent<PopperController>();
    // Wide across the walking direction and thin along it, so the roll takes several columns of
    // bubbles at once but little more than one row at a time.
    auto& roll = tool.AddComponent<engine::BoxCollider>(engine::Vec3{2.6f, 0.3f, 0.25f});
    roll.isTrigger = true;
    return controller;
}

// A storage template: the trigger over its north half, the helpers' doormat, three helpers
// (inactive) with their message bubbles.
inline engine::Ref<IslandObject> MakeStorageTemplate(int storageId) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& root = scenes.CreateTemplate("Storage_" + std::to_string(storageId));
    root.SetLayer(LayerOf("BuildingTrigger"));
    auto& islandObject = root.AddComponent<IslandObject>();
    auto& trigger = root.AddComponent<engine::BoxCollider>(engine::Vec3{3, 2, 2}, engine::Vec3{0, 0, 1});
    trigger.isTrigger = true;
    auto& storage = root.AddComponent<FidgetStorage>();
    storage.storageId = storageId;
    storage.resourceMaxDisplayCount = 10;
    storage.islandObject = islandObject;
    engine::SceneObject& doormat = scenes.Create("Doormat", &root);
    doormat.GetTransform().SetLocalPosition({0, 0, 1.5f});
    // The storage and the input of each helper share this one doormat object as their starting
    // point.
    storage.npcStartingPoint = doormat;
    for (int i = 0; i < FidgetStorage::HelperCount; ++i) {
        engine::SceneObject& helper = scenes.Create("Helper " + std::to_string(i + 1), &root);
        PlayerController& controller = AddCharacterParts(helper, "NPC", 2);
        auto& input = helper.AddComponent<NPCInput>();
        input.startingPoint = doormat;
        input.playerController = controller;
        engine::SceneObject& message = scenes.Create("Message", &helper);
        message.SetActive(false);
        input.messageObject = message;
        // Slot i holds the helper named i + 1. The slot is filled before the helper is switched
        // off, so the storage has its reference although the object is inactive.
        storage.npcs[static_cast<size_t>(i)] = input;
        helper.SetActive(false);
    }
    return islandObject;
}

// Everything the gameplay reads, on a small tile table; the world is made by MakeWorld.
class PlayTest : public ::testing::Test {
protected:
    PlayTest() { Begin(); }
    // The capture started in Begin is static state of the console, so it is ended here instead of
    // running on into the next test.
    ~PlayTest() override { engine::Console::StopCapture(); }

    // Shared by the constructor and Relaunch. The layers have to be named before the first object
    // is built, since the helpers above look up layer names while they assemble their parts.
    void Begin() {
        engine::Console::StartCapture();
        ApplyWorldLayers(engine::Layers::Current());
    }

    // A relaunch on the same data folder at that wall-clock time.
    void Relaunch(const char* now) {
        // Restart goes first so that Begin sets up the console and layers of the new run. The
        // pointers world, generator and input are not touched here; they are assigned again by
        // MakeWorld and MakePlayer.
        game.Restart(now);
        Begin();
    }

    engine::Engine& Engine() { return game.Engine(); }
    engine::Scenes& Scenes() { return game.Engine().GetScenes(); }

    // The tables and the loaded totals (coins as given).
    void Tables(const std::string& tileRows, const std::string& startTiles, const std::string& upgrades = DefaultUpgrades,
                int coins = 0) {
        // The tables are written as CSV text. The start tiles are a list of ids separated by
        // spaces, so "1 2" ends up as the row tile,start_tile,string,1 2.
        std::string config = "conf_group,conf_key,conf_type,conf_value\ntile,start_tile,string," + startTiles +
                             "\nnpc,speed_default,float,1\nnpc,speed_upgrade_value,float,0.2\n";
        // Kept in a local because the helper table below is constructed from the same config.
        auto gameConfig = std::make_shared<GameConfig>(CSVReader::Read(config));
        DatabaseCenter::Register(gameConfig);
        // The second table has a header and no rows, so no tile is tied to a key tile.
        DatabaseCenter::Register(std::make_shared<TileDatabase>(CSVReader::Read(std::string(worldtest::TileHeader) + tileRows),
                                                                CSVReader::Read("key_tile_id,target_tile_id\n")));
        DatabaseCenter::Register(std::make_shared<WorldDatabase>());
        DatabaseCenter::Register(std::make_shared<ResourcesDatabase>(std::vector<SOResources>{
            Kind("0PopIt", 1), Kind("1PopIt", 3), Kind("2PopIt", 5), Kind("3PopIt", 8), Kind("4PopIt", 15),
            Kind("5PopIt", 25), Kind("Bean", 60, ResourcesType::NonPopIt), Kind("Soap", 20, ResourcesType::NonPopIt),
            Kind("Spinner", 5, ResourcesType::NonPopIt)}));
        DatabaseCenter::Register(std::make_shared<StoreDatabase>());
        DatabaseCenter::Register(std::make_shared<StorageUpgradeDatabase>(CSVReader::Read(std::string(UpgradeHeader) + upgrades)));
        DatabaseCenter::Register(std::make_shared<HelperDatabase>(*gameConfig));
        DatabaseCenter::Register(std::make_shared<StorageDatabase>());
        DatabaseCenter::Register(std::make_shared<PopItGroupDatabase>());
        // The same number goes in as minimum and maximum, so a draw between them has one outcome:
        // 7 gives the row 3,99,7,7. It is baked into the text here, so a test changes goldenCoins
        // before it calls Tables.
        DatabaseCenter::Register(std::make_shared<ExtraCoinDatabase>(CSVReader::Read(
            "type,tile_count,min_coin,max_coin\n3,99," + std::to_string(goldenCoins) + "," + std::to_string(goldenCoins) + "\n")));
        GameSaver::Instance();  // as the boot does: the one writer of the saves
        GameData::Instance().LoadData();
        // Set after LoadData, so the requested number replaces whatever the load brought in.
        GameData::Instance().resourcesCollected.coins = coins;
    }

    // Fills name, value and type and leaves the other fields at their defaults. Leaving out the
    // type makes a kind that comes from bubbles.
    static SOResources Kind(const char* name, int value, ResourcesType type = ResourcesType::PopIt) {
        SOResources kind;
        kind.name = name;
        kind.coinValue = value;
        kind.type = type;
        return kind;
    }

    // The world object (origin (0, 0): cell (x, y) at (4x, 0, -4y)) with a plain tile template.
    World& MakeWorld() {
        engine::SceneObject& object = Scenes().Create("World");
        world = &object.AddComponent<World>();
        object.AddComponent<WorldPathFinder>();
        generator = &object.AddComponent<WorldGenerator>();
        // World and generator refer to each other, so both components exist before either link is
        // set. Panel templates are left to the test, which adds them between MakeWorld and
        // Generate.
        world->worldGenerator = *generator;
        generator->world = *world;
        generator->wallParent = Scenes().Create("Walls", &object);
        generator->tileTemplates.push_back(worldtest::MakeTileTemplate("Tile_600", 600));
        return *world;
    }

    // One step is enough for the generator to lay out the tiles, so templates put on it later come
    // too late for this world.
    void Generate() { Engine().Step(); }

    // The result is dereferenced unchecked here and in the lookups below, so the id has to belong
    // to a tile that was generated.
    IslandTile& Tile(int id) { return *world->GetIslandTile(id); }
    PopItPanelController& PanelOn(int tileId) { return *Tile(tileId).Owner().GetComponentInChildren<PopItPanelController>(); }
    FidgetStorage& StorageOn(int tileId) { return *Tile(tileId).Owner().GetComponentInChildren<FidgetStorage>(true); }
    // The cast gives null for a group of another type, so the id has to be that of a PopItGroup.
    PopItGroup& Group(int id) { return *dynamic_cast<PopItGroup*>(world->GetPopItGroup(id)); }

    // The player (tagged "Player", body on "Player") standing at position.
    PlayerController& MakePlayer(engine::Vec3 position) {
        engine::SceneObject& object = Scenes().Create("Player");
        object.tag = PlayerController::PlayerTag;
        object.GetTransform().SetPosition(position);
        input = &object.AddComponent<FakeInput>();
        PlayerController& controller = AddCharacterParts(object, "Player", 4.5f);
        // Tests that call just Tables have no world; the controller's link then stays unset.
        if (world) controller.world = *world;
        return controller;
    }

    // Walks the player with the direction until pred holds (or frames run out).
    bool WalkUntil(engine::Vec3 direction, const std::function<bool()>& pred, int maxFrames = 1200) {
        // Needs MakePlayer first, which sets input. The direction is cleared whether or not pred
        // came true, so the character is not pushed on into the next check; false means the frames
        // ran out.
        input->direction = direction;
        bool reached = Engine().RunUntil(pred, maxFrames);
        input->direction = {};
        return reached;
    }

    static GameData& Totals() { return GameData::Instance(); }

    int goldenCoins = 7;  // what a golden bubble pays
    gametest::TestGame game;
    World* world = nullptr;
    WorldGenerator* generator = nullptr;
    FakeInput* input = nullptr;
};

}  // namespace playtest
