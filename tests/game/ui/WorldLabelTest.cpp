/*
 * Puts shop, storage and helper labels on buildings at the origin, moves the player or the camera,
 * and steps frames to see when each label shows, where it stands and what it says. A label is
 * initialised during a frame and only afterwards reacts to the player's distance, so the tests
 * step before they move the player. Scale changes through tweens, so they let time pass before
 * expecting exactly 0 or 1. The remaining tests fill labels with goods, prices and stock and read
 * the texts back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Scenes.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/content/UiLabels.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageData.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/StoreDatabase.h"
#include "game/play/Inventory.h"
#include "game/ui/NPCMessageUI.h"
#include "game/ui/ShopWorldUI.h"
#include "game/ui/StorageWorldUI.h"
#include "game/ui/WorldUIController.h"
#include "game/world/IslandObject.h"
#include "tests/game/GameTestSupport.h"

namespace {

// A camera at x = 4 looking at the origin from the south, the player far away, and the shipped
// labels (shop and storage shown within 7, the helper's bubble within 12; 0.25 s / 0.2 s tweens).
class WorldLabelTest : public testing::Test {
protected:
    gametest::TestGame game;
    // Must stay below game: members are initialised in the order they are declared, and this one
    // calls into game.
    engine::Engine& e = game.Engine();
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* player = nullptr;

    void SetUp() override {
        engine::Console::StartCapture();
        DatabaseCenter::Register(std::make_shared<ResourcesDatabase>(std::vector<SOResources>{
            {"0PopIt", "0PopIt", ResourcesType::PopIt, 1, 9999, "Sprites/Resources/0PopIt"},
            {"1PopIt", "1PopIt", ResourcesType::PopIt, 2, 9999, "Sprites/Resources/1PopIt"},
            {"Spinner", "Spinner", ResourcesType::NonPopIt, 5, 9999, "Sprites/Resources/Spinner"},
        }));
        // Two levels of one storage group, with capacities of 40 and 120. The storage label test
        // relies on both numbers.
        DatabaseCenter::Register(std::make_shared<StorageUpgradeDatabase>(CSVReader::Read(
            "upgrade_storage_group_id,upgrade_storage_level,upgrade_storage_capacity,upgrade_storage_capacity_cost,"
            "upgrade_storage_npc_1_cost,upgrade_storage_npc_2_cost,upgrade_storage_npc_3_cost\n"
            "10101,1,40,-1,30,120,250\n10101,2,120,100,80,200,400\n")));
        camera = &e.GetScenes().Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        camera->GetTransform().SetPosition({4, 15, -11});
        camera->GetTransform().LookAt({4, 0, 0});
        player = &e.GetScenes().Create("Player");
        player->tag = "Player";
        // Far outside the range of the labels, so they start hidden until a test brings the player
        // near.
        MovePlayer({100, 0, 100});
    }
    void TearDown() override { engine::Console::StopCapture(); }

    void MovePlayer(engine::Vec3 p) { player->GetTransform().SetPosition(p); }
    // Standing at the origin makes the player's own coordinates the offset from the building, so
    // distances can be read straight off the test.
    engine::SceneObject& Building(const char* name) {
        engine::SceneObject& o = e.GetScenes().Create(name);
        o.GetTransform().SetPosition({0, 0, 0});
        return o;
    }
    static float Scale(const engine::Component& c) { return c.GetTransform().LocalScale().x; }
};

}  // namespace

TEST_F(WorldLabelTest, AShopLabelSnapsInWhenThePlayerComesNearAndShrinksWhenItLeaves) {
    ShopWorldUI& label = BuildShopLabel(Building("Shop"));
    auto* follow = label.GetComponent<WorldUIController>();
    int shown = 0, hidden = 0;
    label.LabelShown.Add([&] { ++shown; });
    label.LabelHidden.Add([&] { ++hidden; });
    EXPECT_EQ(Scale(label), 0);
    EXPECT_FALSE(follow->initialized());
    e.Step();  // initialised at the end of its first frame
    ASSERT_TRUE(follow->initialized());
    EXPECT_EQ(follow->initialPosition.y, 3.5f);
    e.RunFrames(5);
    EXPECT_EQ(shown, 0);

    MovePlayer({3, 0, 5.5f});  // 6.26 away horizontally
    e.Step();
    EXPECT_EQ(shown, 1);
    // Snapped that very frame onto the point a tenth of the way towards the camera's x.
    EXPECT_FLOAT_EQ(label.GetTransform().Position().x, 0.4f);
    e.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(Scale(label), 1);

    camera->GetTransform().SetPosition({-16, 15, -11});  // followed smoothly, not snapped
    e.Step();
    // A tenth of the camera's new x of -16 is -1.6. After one frame the label must have left 0.4
    // without reaching that point, which tells smoothing from a jump.
    float x = label.GetTransform().Position().x;
    EXPECT_LT(x, 0.4f);
    EXPECT_GT(x, -1.6f);
    e.AdvanceSeconds(3);
    EXPECT_NEAR(label.GetTransform().Position().x, -1.6f, 0.01f);

    // Just past the shop label's range of 7.
    MovePlayer({0, 0, 7.5f});
    e.Step();
    EXPECT_EQ(hidden, 1);
    e.AdvanceSeconds(0.3);
    EXPECT_EQ(Scale(label), 0);
    // Staying outside must not announce the hiding again on later frames.
    e.RunFrames(3);
    EXPECT_EQ(hidden, 1);
}

TEST_F(WorldLabelTest, ALabelOnAPlacedObjectWaitsForItsAppearAnimation) {
    engine::SceneObject& shop = Building("Shop");
    auto& placed = shop.AddComponent<IslandObject>();
    ShopWorldUI& label = BuildShopLabel(shop);
    // One unit away is well within range, so only the unfinished appear animation can be holding
    // the label back.
    MovePlayer({0, 0, 1});
    e.RunFrames(10);
    EXPECT_FALSE(label.GetComponent<WorldUIController>()->initialized());
    EXPECT_FALSE(label.IsActive());
    label.Enable();  // nothing until initialised
    EXPECT_FALSE(label.IsActive());

    placed.EndAnimation();
    // The first frame after the animation initialises the label and the next one shows it, hence
    // two separate steps.
    e.Step();
    EXPECT_TRUE(label.GetComponent<WorldUIController>()->initialized());
    e.Step();
    EXPECT_TRUE(label.IsActive());
}

TEST_F(WorldLabelTest, LabelsFaceTheWayTheCameraLooks) {
    ShopWorldUI& shop = BuildShopLabel(Building("Shop"));
    NPCMessageUI& message = BuildNPCMessage(Building("Helper"));
    e.RunFrames(2);
    // Labels share the camera's direction instead of turning towards its position, so the same
    // vector is expected of both wherever they stand.
    engine::Vec3 forward = camera->GetTransform().Forward();
    for (const engine::Component* label : std::initializer_list<const engine::Component*>{&shop, &message}) {
        engine::Vec3 f = label->GetTransform().Forward();
        EXPECT_NEAR(f.x, forward.x, 1e-4f);
        EXPECT_NEAR(f.y, forward.y, 1e-4f);
        EXPECT_NEAR(f.z, forward.z, 1e-4f);
    }
}

TEST_F(WorldLabelTest, AShopLabelShowsItsGoodsAndPrices) {
    ShopWorldUI& label = BuildShopLabel(Building("Shop"));
    // The temporary database lives until the end of this statement, so the store data is valid
    // throughout the call.
    label.Initialize(StoreDatabase().GetStoreData(10101));
    std::vector<std::string> sprites, prices;
    for (size_t i = 0; i < 3; ++i) {
        sprites.push_back(label.sellUI[i]->spriteId);
        prices.push_back(label.sellPrice[i]->text);
    }
    EXPECT_EQ(sprites, (std::vector<std::string>{"Sprites/Resources/0PopIt", "Sprites/Resources/1PopIt",
                                                 "Sprites/Resources/Spinner"}));
    EXPECT_EQ(prices, (std::vector<std::string>{"1", "2", "5"}));
}

TEST_F(WorldLabelTest, AStorageLabelShowsHeldOfCapacityAndOnlyTheGoodsItHolds) {
    StorageWorldUI& label = BuildStorageLabel(Building("Storage"));
    Inventory held;
    held.Add("0PopIt", 7);
    held.Add("1PopIt", 5);
    // The total is 7 + 5 = 12, and a new storage takes its capacity of 40 from the level 1 row.
    label.UpdateStorageInventory(StorageData::New(10101), {"0PopIt", "1PopIt"}, held);
    EXPECT_EQ(label.tmpCapacity->text, "12/40");
    EXPECT_EQ(label.tmpCapacity2->text, "12/40");
    EXPECT_EQ(label.capacitySlider->MaxValue(), 40);
    EXPECT_EQ(label.capacitySlider->Value(), 12);
    ASSERT_EQ(label.resourcesUI.size(), 3u);
    EXPECT_EQ(label.resourcesUI[0].icon->spriteId, "Sprites/Resources/0PopIt");
    EXPECT_EQ(label.resourcesUI[1].tmpValue->text, "5");
    EXPECT_TRUE(label.resourcesUI[1].ui->ActiveSelf());
    EXPECT_FALSE(label.resourcesUI[2].ui->ActiveSelf());  // a third row with nothing to show

    Inventory emptied;
    emptied.Add("1PopIt", 5);
    // Level 2 raises the capacity to 120. 0PopIt is missing from this inventory, so its row
    // disappears although it was shown before, and the total drops to 5.
    label.UpdateValues(10101, 2, emptied);
    EXPECT_FALSE(label.resourcesUI[0].ui->ActiveSelf());
    EXPECT_EQ(label.tmpCapacity->text, "5/120");
}

TEST_F(WorldLabelTest, AForceDisabledStorageLabelStaysHiddenWhileThePlayerStandsBy) {
    StorageWorldUI& label = BuildStorageLabel(Building("Storage"));
    e.Step();
    MovePlayer({0, 0, 2});
    e.Step();
    ASSERT_TRUE(label.IsActive());
    label.ForceDisable(true);
    EXPECT_FALSE(label.IsActive());
    // The player is still 2 away, so half a second of frames would bring the label back if
    // distance alone decided.
    e.AdvanceSeconds(0.5);
    EXPECT_FALSE(label.IsActive());
    EXPECT_EQ(Scale(label), 0);
    label.ForceDisable(false);
    // Lifting the block is enough: the next frame finds the player near and shows the label
    // without any movement.
    e.Step();
    EXPECT_TRUE(label.IsActive());
}

TEST_F(WorldLabelTest, TheHelpersBubbleShowsWithinItsDistance) {
    engine::SceneObject& helper = Building("Helper");
    NPCMessageUI& message = BuildNPCMessage(helper);
    e.Step();
    EXPECT_FALSE(message.IsActive());
    struct Case {
        engine::Vec3 player;
        bool shown;
    };
    // The bubble stands 2.6 above the helper; only the horizontal distance counts.
    const Case cases[] = {{{0, 40, 11.9f}, true}, {{12.1f, 0, 0}, false}, {{-8, 0, 8}, true}, {{9, 0, -9}, false}};
    // The distances are 11.9, 12.1, about 11.3 and about 12.7 against a limit of 12, so each move
    // crosses the limit and has to flip the bubble. The first player is also 40 up, which must not
    // matter.
    for (const auto& c : cases) {
        MovePlayer(c.player);
        e.Step();
        EXPECT_EQ(message.IsActive(), c.shown) << c.player.x << "," << c.player.z;
        // Longer than either tween, so the scale has settled at its end value.
        e.AdvanceSeconds(0.3);
        EXPECT_FLOAT_EQ(Scale(message), c.shown ? 1 : 0);
    }
}
