/*
 * Loads the real tables and the shipped scene of world 1 with all its tiles unlocked, and checks
 * that the generated world is complete. The fixture's constructor does the whole setup, so each
 * test starts from a finished world and only looks things up in it. The tests compare the player's
 * parts and layers, the panels and their groups, and the storages, shops and minigames with the
 * tile table that the world was generated from. A failure here can therefore come from the content
 * as well as from the code.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Joystick.h"
#include "game/boot/GameDataLoader.h"
#include "game/boot/SystemLoader.h"
#include "game/content/WorldScene.h"
#include "game/play/FidgetSpinner.h"
#include "game/play/MinigameUIController.h"
#include "game/play/PlayerInput.h"
#include "game/play/StoragePopUpController.h"
#include "game/world/Purchaser.h"
#include "tests/game/play/PlayFixture.h"

using namespace playtest;

// World 1 as shipped, with the gameplay content: a new game with every tile open.
class PlayContentTest : public PlayTest {
protected:
    // The order matters: the tables and the saved game come first, then the unlocks, and only then
    // the scene, which generates its tiles from both. A missing world leaves a null pointer, which
    // is why the tests assert it before anything else.
    PlayContentTest() {
        SystemLoader::LoadDatabase().StartTask();
        GameDataLoader().StartTask();
        auto* saved = DatabaseCenter::Get<WorldDatabase>();
        // Each tile of world 1 is marked as unlocked in the saved data directly, so nothing has to
        // be bought and no tile is left out of the checks.
        for (const TileData& row : DatabaseCenter::Get<TileDatabase>()->GetEveryTileDataIn(1)->Rows())
            saved->TileUnlocked(1, row.id);
        Scenes().Register("0826_internal", &BuildWorldScene);
        Scenes().SetActiveScene(*Scenes().LoadNow("0826_internal"));
        Engine().Step();
        world = Scenes().FindObjectOfType<World>();
    }
};

TEST_F(PlayContentTest, ThePlayerStandsOnTheSpawnTileWithItsBodyToolAndPurchaser) {
    ASSERT_TRUE(world && world->IsGenerated);
    engine::SceneObject* player = Scenes().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Layer(), LayerOf("Player"));
    EXPECT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(player->GetComponent<PlayerInput>(), nullptr);
    PlayerController* controller = player->GetComponent<PlayerController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->world.Get(), world);
    // The position is turned into tile coordinates and those into the tile, so this holds anywhere
    // on the spawn tile and not just at its centre.
    EXPECT_EQ(world->GetIslandTile(world->GetCoords(player->GetTransform().Position()))->id, 101001);
    const PopperController* tool = player->GetComponentInChildren<PopperController>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Owner().Layer(), LayerOf("Popper"));
    EXPECT_NE(player->GetComponentInChildren<Purchaser>(), nullptr);
    EXPECT_NE(engine::Joystick::Active(), nullptr) << "something to steer with";

    // The pop tool and the purchaser stay out of building triggers; the body gets into them.
    engine::Layers& layers = engine::Layers::Current();
    EXPECT_FALSE(layers.Interact(LayerOf("Popper"), LayerOf("BuildingTrigger")));
    EXPECT_FALSE(layers.Interact(LayerOf("Popper"), LayerOf("PopItPanel")));
    EXPECT_FALSE(layers.Interact(LayerOf("Purchaser"), LayerOf("BuildingTrigger")));
    EXPECT_TRUE(layers.Interact(LayerOf("Player"), LayerOf("BuildingTrigger")));
    // Helpers do meet the panel layer, unlike the pop tool, which is kept out of it above.
    EXPECT_TRUE(layers.Interact(LayerOf("NPC"), LayerOf("PopItPanel")));
}

TEST_F(PlayContentTest, EveryPanelTileGetsItsTemplateAndEveryGroupItsLinkedPanels) {
    ASSERT_TRUE(world && world->IsGenerated);
    std::map<int, int> panelsPerGroup;
    for (IslandTile* tile : world->Tiles()) {
        if (tile->type != TileType::PopIt) continue;
        auto* panel = tile->Owner().GetComponentInChildren<PopItPanelController>();
        ASSERT_NE(panel, nullptr) << tile->id;
        // The panel must carry the id its tile has in the table, which shows that the matching
        // template was chosen.
        EXPECT_EQ(panel->popItId, DatabaseCenter::Get<TileDatabase>()->GetTileData(1, tile->id).typeValue) << tile->id;
        EXPECT_EQ(panel->PopIts().size(), 16u) << tile->id;
        EXPECT_TRUE(panel->IsLinkedWithNPCPassableTile()) << tile->id << " is reachable for its helper";
        ++panelsPerGroup[panel->groupId];
    }
    // Nine groups of two make 18 panels in all. A panel given a wrong group id would show up as an
    // extra group or as a count other than two.
    EXPECT_EQ(panelsPerGroup.size(), 9u);
    for (const auto& [group, count] : panelsPerGroup) {
        EXPECT_EQ(count, 2) << group;
        EXPECT_EQ(Group(group).GetActivatedPopIts().size(), 2u) << group;
    }
    // Emerged: the two panels of a group flip together.
    Engine().AdvanceSeconds(1);
    // A group has two panels, so a count of two takes in the panel itself along with its partner.
    EXPECT_EQ(PanelOn(101002).ConnectedPanels().size(), 2u);
}

TEST_F(PlayContentTest, StoragesShopsAndMinigamesKeepTheirIdsAndParts) {
    ASSERT_TRUE(world && world->IsGenerated);
    // Sets make the order of the tiles irrelevant: a missing or an unexpected id fails the
    // comparison at the end, while a repeated one would merge with the first.
    std::set<int> storages, shops, minigames;
    std::set<std::string> cooldownKeys;
    for (IslandTile* tile : world->Tiles()) {
        const int value = DatabaseCenter::Get<TileDatabase>()->GetTileData(1, tile->id).typeValue;
        if (tile->type == TileType::Storage) {
            FidgetStorage* storage = tile->Owner().GetComponentInChildren<FidgetStorage>(true);
            ASSERT_NE(storage, nullptr);
            EXPECT_EQ(storage->storageId, value);
            // Each helper slot of the storage has to be filled, since hiring takes the helper from
            // its slot.
            for (const auto& helper : storage->npcs) EXPECT_TRUE(helper) << value;
            EXPECT_EQ(storage->Resources().size(), 2u) << value << ": two kinds per storage";
            storages.insert(storage->storageId);
        } else if (tile->type == TileType::Store) {
            FidgetShop* shop = tile->Owner().GetComponentInChildren<FidgetShop>(true);
            ASSERT_NE(shop, nullptr);
            EXPECT_EQ(shop->storeIndex, value);
            shops.insert(shop->storeIndex);
        } else if (tile->type == TileType::Minigame) {
            Minigame* game = tile->Owner().GetComponentInChildren<Minigame>(true);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->id, value);
            // The soap and the bean toys took over the ids the spinner-kind stand-ins had.
            const std::map<int, std::string> kinds = {{10101, "spinner"}, {10201, "soap"}, {10301, "bean"}};
            // For an id that is not in the table, at throws and fails the test, where the index
            // operator would not even compile on a const map.
            EXPECT_EQ(game->Kind(), kinds.at(value));
            minigames.insert(game->id);
            // The keys are gathered apart from the ids, because two toys sharing a key would
            // overwrite each other's cooldown even if their ids differ.
            cooldownKeys.insert(game->SaveKey());
        }
    }
    EXPECT_EQ(storages, (std::set<int>{10101, 10201, 10301}));
    EXPECT_EQ(shops, (std::set<int>{10101, 10201, 10301}));
    EXPECT_EQ(minigames, (std::set<int>{10101, 10201, 10301}));
    EXPECT_EQ(cooldownKeys, (std::set<std::string>{"minigame_cooldown_10101", "minigame_cooldown_10201", "minigame_cooldown_10301"}))
        << "each minigame keeps its own cooldown file";
    EXPECT_NE(Scenes().FindObjectOfType<StoragePopUpController>(true), nullptr);
    EXPECT_NE(Scenes().FindObjectOfType<MinigameUIController>(true), nullptr);
    EXPECT_FALSE(engine::Console::HasCaptured(engine::LogLevel::Error, "")) << "the content is complete";
}
