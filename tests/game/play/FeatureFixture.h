/*
 * Builds the world that the feature tests share, out of free functions for the separate parts and
 * a fixture that joins them. BuildWorld registers the tables first, since the world is made from
 * them, then creates the world, popups, player, islands and portal generator, and generates the
 * tiles last. A test sets the config, popup ids and coin amounts it wants before that call,
 * because they are read while building. The parts find each other by text ids, such as the popup
 * id that the portal template and the portal popup both carry. Videos go through a scripted
 * source, so no real ad service is involved.
 */
#pragma once
// Small fixtures for the features around the core game: a scripted video source, the popup
// canvas with the offers' popups, a giant island of a few bubbles, the portal template, and a
// world of a few plain tiles with the three shops (locked until a test unlocks them).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CircleCollider.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"
#include "engine/VirtualCamera.h"
#include "game/play/GiantPopItIsland.h"
#include "game/play/GiantPopItIslandCounter.h"
#include "game/play/GiantPopItIslandTimer.h"
#include "game/play/GiantPopItPanelController.h"
#include "game/ads/IRewardedAdMediator.h"
#include "game/ads/RewardedAdButton.h"
#include "game/play/SuperpowerPopup.h"
#include "game/ui/NoAdPopup.h"
#include "game/ui/PopupSystem.h"
#include "game/world/PortalController.h"
#include "game/world/PortalGenerator.h"
#include "game/world/PortalHandler.h"
#include "game/world/PortalPopup.h"
#include "tests/game/play/PlayFixture.h"

namespace featuretest {

using engine::SceneObject;
using engine::Vec3;
using playtest::LayerOf;

// A video source whose answers the test sets: ready or not, and how a shown video ends.
struct ScriptedMediator : engine::Component, IRewardedAdMediator {
    ENGINE_COMPONENT(ScriptedMediator)
    ScriptedMediator() = default;
    // Copies the component base alone, so ready, result and shown return to their initial values
    // in the copy. An object made from a template therefore starts with a ready video that
    // succeeds, whatever was set on the template's mediator.
    ScriptedMediator(const ScriptedMediator& other) : engine::Component(other) {}
    bool ready = true;
    RewardedAdResult result = RewardedAdResult::Success;
    // Counts calls of Show, so a test can tell whether a video was really asked for.
    int shown = 0;
    bool IsReady(const std::string&) override { return ready; }
    // The result is set before the task is handed out, so the caller gets a finished task and no
    // frames pass for the video itself. The result is read at the time of the call, so it has to
    // be scripted before the click.
    engine::Task<RewardedAdResult> Show(const std::string&) override {
        ++shown;
        engine::TaskCompletionSource<RewardedAdResult> done;
        done.TrySetResult(result);
        return done.GetTask();
    }
};

// A button under parent; with a video, the scripted source and the rewarded button beside it.
inline engine::Button& MakeButton(SceneObject& parent, const std::string& id) {
    // The id serves both as the object's name and as the button's id, which Click prints when a
    // click fails.
    SceneObject& object = engine::Scenes::Current().Create(id, &parent);
    object.AddComponent<engine::RectTransform>(engine::Vec2{100, 100});
    return object.AddComponent<engine::Button>(id);
}
// Puts the button, the scripted source and the rewarded button on one object, with the source
// added before the rewarded button so that it is already there. The source comes back through the
// mediator parameter, for tests that want to change its answers.
inline RewardedAdButton& MakeVideoButton(SceneObject& parent, const std::string& id, ScriptedMediator*& mediator) {
    engine::Button& button = MakeButton(parent, id);
    mediator = &button.Owner().AddComponent<ScriptedMediator>();
    return button.Owner().AddComponent<RewardedAdButton>();
}

// The popup canvas with the popup system, the video-not-ready notice, the portal popup and the
// superpower popups with the given ids.
struct Popups {
    // These pointers own nothing: the objects belong to the current scene and must not be used
    // after it is gone.
    PopupSystem* system = nullptr;
    PortalPopup* portal = nullptr;
    ScriptedMediator* portalVideo = nullptr;
    std::vector<SuperpowerPopup*> superpowers;
    // Runs parallel to superpowers: the entry at index i is the video source behind the popup at
    // index i.
    std::vector<ScriptedMediator*> superpowerVideos;
};
inline Popups MakePopups(const std::vector<std::string>& superpowerIds = {}) {
    engine::Scenes& scenes = engine::Scenes::Current();
    Popups out;
    SceneObject& canvas = scenes.Create("PopupCanvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UiRaycaster>();
    SceneObject& notice = scenes.Create("Notice", &canvas);
    // The rewarded button asks for its notice by this id, so the constant is used here instead of
    // a text of its own.
    notice.AddComponent<NoAdPopup>().id = RewardedAdButton::NotReadyPopupId;
    SceneObject& portalObject = scenes.Create("PortalPopup", &canvas);
    portalObject.AddComponent<engine::RectTransform>(engine::Vec2{800, 800});
    out.portal = &portalObject.AddComponent<PortalPopup>();
    // Must equal the popupID that MakePortalTemplate gives its portals.
    out.portal->id = "portal";
    out.portal->trialButton = MakeButton(portalObject, "portal_trial");
    out.portal->rewardedAdButton = MakeVideoButton(portalObject, "portal_watch", out.portalVideo);
    out.portal->noThanksButton = MakeButton(portalObject, "portal_no_thanks");
    for (const std::string& id : superpowerIds) {
        SceneObject& object = scenes.Create("Superpower " + id, &canvas);
        object.AddComponent<engine::RectTransform>(engine::Vec2{800, 800});
        auto& popup = object.AddComponent<SuperpowerPopup>();
        popup.id = id;
        // A fresh pointer for each id, filled by MakeVideoButton and stored at the same index as
        // its popup.
        ScriptedMediator* mediator = nullptr;
        popup.rewardedAdButton = MakeVideoButton(object, id + "_yes", mediator);
        popup.noButton = MakeButton(object, id + "_no");
        popup.closeButton = MakeButton(object, id + "_close");
        out.superpowers.push_back(&popup);
        out.superpowerVideos.push_back(mediator);
    }
    // Added last, when the popups already exist below the canvas and have their ids. A system that
    // collected them earlier could miss some or see them unnamed.
    out.system = &canvas.AddComponent<PopupSystem>();
    return out;
}

// A giant island at `at`: a floor-less stage with its starting point 7 south of the panel, a panel
// of the given bubbles (ids; "gold" for a golden one) in a row along x, and its stage canvas.
inline GiantPopItIsland& MakeIsland(int index, Vec3 at, const std::vector<std::string>& bubbles, float maxTime,
                                    PlayerController* player) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& root = scenes.Create("GiantIsland" + std::to_string(index));
    // The root stays inactive while its parts are put together and is switched on at the very end,
    // so the island does not start with references that are still empty.
    root.SetActive(false);
    root.GetTransform().SetPosition(at);
    auto& island = root.AddComponent<GiantPopItIsland>();
    island.islandIndex = index;
    island.playerController = player;
    SceneObject& start = scenes.Create("Start", &root);
    // A local position, so it moves with the island: with the island at z 160 the starting point
    // is at z 153.
    start.GetTransform().SetLocalPosition({0, 0, -7});
    island.startingPoint = start;
    SceneObject& panelObject = scenes.Create("Panel", &root);
    panelObject.SetLayer(LayerOf("PopItPanel"));
    panelObject.AddComponent<engine::BoxCollider>(Vec3{12, 1, 3}).isTrigger = true;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        // "gold" is no resource id. Such a bubble is made as a 0PopIt and then marked golden, so
        // its id alone does not tell it from a plain one.
        const bool golden = bubbles[i] == "gold";
        // The bubbles are 1.5 apart starting at -3, so four of them sit at x -3, -1.5, 0 and 1.5,
        // well inside the panel's 12 wide trigger. The row is not centred, and a much longer one
        // would run out of the box on the right.
        PopItController& bubble = playtest::MakeBubble(panelObject, golden ? "0PopIt" : bubbles[i],
                                                       {-3 + 1.5f * static_cast<float>(i), 0, 0});
        bubble.golden = golden;
    }
    // Added after the bubbles, so the panel's children are complete by the time its controller
    // exists.
    auto& panel = panelObject.AddComponent<GiantPopItPanelController>();
    island.giantPopIt = panel;
    SceneObject& canvas = scenes.Create("Stage", &root);
    // The stage canvas is hidden until a stage starts; the island itself shows it and hides it
    // again.
    canvas.SetActive(false);
    SceneObject& countdown = scenes.Create("Countdown", &canvas);
    island.startCounterText = countdown.AddComponent<engine::Text>();
    auto& timer = canvas.AddComponent<GiantPopItIslandTimer>();
    // In seconds. The time starts to run when the countdown has ended, not when the stage is
    // started.
    timer.timerMaxDuration = maxTime;
    timer._timerCountText = scenes.Create("Timer", &canvas).AddComponent<engine::Text>();
    auto& counter = canvas.AddComponent<GiantPopItIslandCounter>();
    counter._popitProgressSliderUI = scenes.Create("Bar", &canvas).AddComponent<engine::Slider>();
    counter._counterText = scenes.Create("Counter", &canvas).AddComponent<engine::Text>();
    SceneObject& clear = scenes.Create("Clear", &canvas);
    // Both result pictures start hidden, so a test that finds one active knows that the stage has
    // turned it on.
    clear.SetActive(false);
    SceneObject& failed = scenes.Create("Failed", &canvas);
    failed.SetActive(false);
    island.clearUIImage = clear;
    island.failedUIImage = failed;
    island.parentCanvas = canvas;
    island.giantPopItIslandTimer = timer;
    island.giantPopItIslandCounter = counter;
    root.SetActive(true);
    return island;
}

// Makes a template and not a live portal: the generator creates the portals that stand in the
// world from it. The circle is a trigger, so the player can walk into it without being stopped.
inline engine::Ref<PortalController> MakePortalTemplate() {
    SceneObject& root = engine::Scenes::Current().CreateTemplate("Portal");
    root.SetLayer(LayerOf("BuildingTrigger"));
    root.AddComponent<engine::CircleCollider>(1.0f).isTrigger = true;
    auto& portal = root.AddComponent<PortalController>();
    portal.popupID = "portal";
    return portal;
}

// Tiles along x at cells (1..n, 0): 1 and 2 start tiles, then the three shops 10101, 10201 and
// 10301 (locked, 10 coins each), then plain locked land.
inline std::string FeatureTiles() {
    using worldtest::Row;
    // The store ids in these rows must match the shop templates that BuildWorld adds, or a shop
    // tile would have no building to show.
    return Row(1, 1, 0, TileType::NonType, 0, 600, 0) + Row(2, 2, 0, TileType::NonType, 0, 600, 0) +
           Row(3, 3, 0, TileType::Store, 10101) + Row(4, 4, 0, TileType::Store, 10201) +
           Row(5, 5, 0, TileType::Store, 10301) + Row(6, 6, 0, TileType::NonType);
}

// The world of FeatureTiles with its shops, the popups, three islands far south and the portal
// generator; the player stands on tile 1.
class FeatureTest : public playtest::PlayTest {
protected:
    // The default rates make a portal and a plain pickup certain and a golden one impossible. A
    // test passes its own rows to change that, each with the four columns group, key, type and
    // value.
    void BuildWorld(const std::string& extraConfig = "popit,king_rate,float,1\ndimple,open_rate,float,1\ndimple,gold_rate,float,0\n") {
        // Stored first, because TablesWith appends it to the fixed config rows.
        config = extraConfig;
        // Drops the pointers of an earlier build, since the loop below appends and the portal
        // generator takes the first three entries.
        islands.clear();
        TablesWith(FeatureTiles());
        MakeWorld();
        // Filled before Generate runs, so each shop tile finds the template for its own id.
        for (int id : {10101, 10201, 10301})
            generator->storeTemplates.push_back(worldtest::MakeBuildingTemplate("Shop_" + std::to_string(id), TileType::Store, id));
        popups = MakePopups(superpowerIds);
        player = &MakePlayer({4, 0, 0});
        engine::SceneObject& cameraObject = Scenes().Create("Follow");
        follow = &cameraObject.AddComponent<engine::VirtualCamera>();
        follow->follow = player->Owner();
        follow->followOffset = {0, 15, -11};
        handler = &player->Owner().AddComponent<PortalHandler>();
        // The handler gets the same camera that follows the player, so the view can go along when
        // a portal moves the player.
        handler->virtualCamera = *follow;
        // The islands stand at x -120, 0 and 120, all at z 160, far enough from the tile row and
        // from each other that no trigger of one reaches another.
        for (int i = 0; i < 3; ++i)
            islands.push_back(&MakeIsland(i, {-120.0f + 120.0f * static_cast<float>(i), 0, 160}, {"0PopIt", "1PopIt", "gold", "0PopIt"},
                                          35, player));
        engine::SceneObject& generatorObject = Scenes().Create("PortalGenerator");
        portals = &generatorObject.AddComponent<PortalGenerator>();
        portals->world = *world;
        portals->portalTemplate = MakePortalTemplate();
        portals->giantPopItIsland0 = *islands[0];
        portals->giantPopItIsland1 = *islands[1];
        portals->giantPopItIsland2 = *islands[2];
        // Comes after the templates, player and portal generator are in place, so whatever happens
        // while tiles are generated finds them. The step after it lets the new objects run a first
        // frame.
        Generate();
        Engine().Step();
    }

    void TablesWith(const std::string& tiles) {
        // The extra rows go at the end of a text that already ends in a line break, so they need
        // no leading one. An empty config simply adds no rows.
        std::string text = "conf_group,conf_key,conf_type,conf_value\ntile,start_tile,string,1 2\nnpc,speed_default,float,1\n"
                           "npc,speed_upgrade_value,float,0.2\n" + config;
        // Kept in a variable because the helper database is built from the same config further
        // down.
        auto gameConfig = std::make_shared<GameConfig>(CSVReader::Read(text));
        DatabaseCenter::Register(gameConfig);
        DatabaseCenter::Register(std::make_shared<TileDatabase>(CSVReader::Read(std::string(worldtest::TileHeader) + tiles),
                                                                CSVReader::Read("key_tile_id,target_tile_id\n")));
        DatabaseCenter::Register(std::make_shared<WorldDatabase>());
        DatabaseCenter::Register(std::make_shared<ResourcesDatabase>(
            std::vector<SOResources>{Kind("0PopIt", 1), Kind("1PopIt", 3), Kind("Bean", 60, ResourcesType::NonPopIt),
                                     Kind("Soap", 20, ResourcesType::NonPopIt), Kind("Spinner", 5, ResourcesType::NonPopIt)}));
        DatabaseCenter::Register(std::make_shared<StoreDatabase>());
        DatabaseCenter::Register(std::make_shared<StorageUpgradeDatabase>(
            CSVReader::Read(std::string(playtest::UpgradeHeader) + playtest::DefaultUpgrades)));
        DatabaseCenter::Register(std::make_shared<HelperDatabase>(*gameConfig));
        DatabaseCenter::Register(std::make_shared<StorageDatabase>());
        DatabaseCenter::Register(std::make_shared<PopItGroupDatabase>());
        // The upper bound of a coin range is not reached, so a range from n to n + 1 pays exactly
        // n. With the defaults, type 1 runs from 100 to 101 and gives 100 for a plain pickup, and
        // type 2 runs from 300 to 301 and gives 300 for a golden one.
        DatabaseCenter::Register(std::make_shared<ExtraCoinDatabase>(CSVReader::Read(
            "type,tile_count,min_coin,max_coin\n1,99," + std::to_string(pickupCoins) + "," + std::to_string(pickupCoins + 1) +
            "\n2,99," + std::to_string(goldenPickupCoins) + "," + std::to_string(goldenPickupCoins + 1) + "\n3,99,7,8\n")));
        // Called once all the databases are registered, so loading can look up whichever it needs.
        GameData::Instance().LoadData();
    }

    void Unlock(int tileId) { Tile(tileId).SetUnlocked(); }
    // Clicks through the UI, so a button that cannot be clicked fails the test instead of being
    // skipped. A failed ASSERT leaves this helper but not the calling test, which carries on with
    // its next line.
    void Click(engine::Button* button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(engine::UI::Click(*button)) << button->Id();
    }
    // The player walks onto the portal (a teleport next to it and a step).
    void StepInto(const PortalController& portal) {
        // Takes two frames, the same as the tests that walk onto a pickup or a shrine: the contact
        // and the opening of the popup need not fall in the same frame.
        player->GetTransform().SetPosition(portal.GetTransform().Position());
        Engine().Step();
        Engine().Step();
    }

    std::string config;
    // Empty by default, which gives a world without superpower popups. Like the coin amounts
    // below, it has no effect once BuildWorld has run.
    std::vector<std::string> superpowerIds;
    int pickupCoins = 100;
    int goldenPickupCoins = 300;
    Popups popups;
    // The pointers from here on are set by BuildWorld and refer to scene objects that the fixture
    // does not own.
    PlayerController* player = nullptr;
    engine::VirtualCamera* follow = nullptr;
    PortalHandler* handler = nullptr;
    std::vector<GiantPopItIsland*> islands;
    PortalGenerator* portals = nullptr;
};

}  // namespace featuretest
