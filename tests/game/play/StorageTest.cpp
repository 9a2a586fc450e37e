/*
 * Checks the storage from saved data to popup: what helpers earn while the app is closed, how
 * goods pass between helper, storage and player, and how upgrades are bought with coins or a
 * video. Tests that prepare saved progress keep a fixed order: StorageWorld, SaveProgress,
 * Relaunch at a chosen clock time, then StorageWorld again, which generates the storage anew from
 * what was saved. Goods and popup tests move characters between Outside and Inside and step the
 * engine so that the trigger notices. The button tests need no world; they build a canvas by hand
 * and click on it.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"
#include "game/ads/QVSDKRewardedAdMediator.h"
#include "game/ads/RewardedAdButton.h"
#include "game/play/StorageCapacityUpgradeController.h"
#include "game/play/StorageHelperUpgradeController.h"
#include "game/play/StoragePopUpController.h"
#include "game/play/UpgradeButton.h"
#include "game/tl/EventBroadcaster.h"
#include "game/ui/NoAdPopup.h"
#include "game/ui/PopupSystem.h"
#include "game/world/GameEvents.h"
#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::Vec3;

namespace {

engine::Text& AddText(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& object = engine::Scenes::Current().Create(name, &parent);
    object.AddComponent<engine::RectTransform>();
    return object.AddComponent<engine::Text>();
}

// A price button on a canvas that takes clicks: the coin button and the video button.
UpgradeButton& MakeUpgradeButton(engine::SceneObject& parent, const std::string& id) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& object = scenes.Create("Upgrade " + id, &parent);
    object.SetActive(false);  // wakes once wired
    object.AddComponent<engine::RectTransform>();
    auto& button = object.AddComponent<UpgradeButton>();
    engine::SceneObject& coins = scenes.Create("Coins", &object);
    coins.AddComponent<engine::RectTransform>();
    button.button = coins.AddComponent<engine::Button>(id);
    button.nameText = AddText(coins, "Name");
    button.priceText = AddText(coins, "Price");
    engine::SceneObject& video = scenes.Create("Video", &object);
    video.AddComponent<engine::RectTransform>();
    video.AddComponent<engine::Button>(id + "_rv");
    // Nothing hands the mediator to the RewardedAdButton; it only has to sit on the same object.
    // The test with ReadyMediator swaps the video source in that way.
    video.AddComponent<QVSDKRewardedAdMediator>();
    button.rvButton = video.AddComponent<RewardedAdButton>();
    button.nameTextRv = AddText(video, "Name");
    button.wasText = AddText(video, "Was");
    object.SetActive(true);
    return button;
}

engine::SceneObject& MakeCanvas(const char* name) {
    engine::SceneObject& canvas = engine::Scenes::Current().Create(name);
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UiRaycaster>();
    canvas.AddComponent<engine::RectTransform>();
    return canvas;
}

// The "rv_not_ready" notice under a popup system.
void MakeNotReadyNotice() {
    engine::SceneObject& canvas = MakeCanvas("Popups");
    canvas.SetActive(false);
    canvas.AddComponent<PopupSystem>();
    engine::SceneObject& notice = engine::Scenes::Current().Create("NoAd", &canvas);
    notice.AddComponent<engine::RectTransform>();
    notice.AddComponent<NoAdPopup>().id = "rv_not_ready";
    canvas.SetActive(true);
}

// The upgrade popup: three helper rows and the capacity row.
StoragePopUpController& MakeStoragePopup() {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& canvas = MakeCanvas("StorageCanvas");
    // The canvas stays off until the rows and their references are complete, so that no controller
    // wakes with an unset field.
    canvas.SetActive(false);
    auto& popup = canvas.AddComponent<StoragePopUpController>();
    engine::SceneObject& panel = scenes.Create("Panel", &canvas);
    panel.AddComponent<engine::RectTransform>();
    popup.storagePopUp = panel;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& rowObject = scenes.Create("Helper row", &panel);
        rowObject.AddComponent<engine::RectTransform>();
        auto& row = rowObject.AddComponent<StorageHelperUpgradeController>();
        engine::SceneObject& unlocked = scenes.Create("Unlocked", &rowObject);
        unlocked.AddComponent<engine::RectTransform>();
        engine::SceneObject& locked = scenes.Create("Locked", &rowObject);
        // A row shows one of two halves: the unlocked one with texts and price, or the locked one
        // while the helper's group has no open panel. The upgrade button hangs under the unlocked
        // half, so a locked row offers nothing to click.
        row.unlockedUI = unlocked;
        row.lockedUI = locked;
        row.helperName = AddText(unlocked, "Helper");
        row.popItName = AddText(unlocked, "Group");
        row.levelText = AddText(unlocked, "Level");
        row.speedText = AddText(unlocked, "Speed");
        row.popItIcon = scenes.Create("Icon", &unlocked).AddComponent<engine::Image>();
        row.popItIconBig = scenes.Create("Big", &locked).AddComponent<engine::Image>();
        row.upgradeButton = MakeUpgradeButton(unlocked, "helper" + std::to_string(i + 1));
        // The order matters: entry 0 is the row of the first helper, the one whose level the
        // storage data keeps at index 0.
        popup.helperUpgradeControllers.emplace_back(row);
    }
    engine::SceneObject& capacityObject = scenes.Create("Capacity row", &panel);
    capacityObject.AddComponent<engine::RectTransform>();
    auto& capacity = capacityObject.AddComponent<StorageCapacityUpgradeController>();
    capacity.tmpLevel = AddText(capacityObject, "Level");
    capacity.tmpCapacity = AddText(capacityObject, "Capacity");
    capacity.upgradeButton = MakeUpgradeButton(capacityObject, "capacity");
    popup.capacity = capacity;
    canvas.SetActive(true);
    return popup;
}

// A video source that always has a video, which the player always watches to the end.
struct ReadyMediator : engine::Component, IRewardedAdMediator {
    ENGINE_COMPONENT(ReadyMediator)
    ReadyMediator() = default;
    // Only the component base is copied; shown falls back to its initial 0, so a copy counts its
    // own videos.
    ReadyMediator(const ReadyMediator& other) : engine::Component(other) {}
    int shown = 0;
    bool IsReady(const std::string&) override { return true; }
    engine::Task<RewardedAdResult> Show(const std::string&) override {
        ++shown;
        engine::TaskCompletionSource<RewardedAdResult> done;
        // The result is set before the task is handed out, so the caller finds it complete and the
        // reward arrives within the click, without an engine step.
        done.SetResult(RewardedAdResult::Success);
        return done.GetTask();
    }
};

}  // namespace

// Road R (0, 0), storage W (0, 1) south of it, panel A (1, 0) of group 10201 (helper 1's),
// panel B (2, 0) locked. The storage's doormat and trigger face the road.
class StorageTest : public PlayTest {
protected:
    // Builds the world on the map above and points storage at the new object. It must run again
    // after each Relaunch, since storage would otherwise still refer to the object of the launch
    // before. The default 16 bubbles of one kind earn 8 units a minute once a helper is hired.
    void StorageWorld(const std::string& upgrades = DefaultUpgrades, int coins = 0, std::vector<std::string> bubbles = Ids(16, "0PopIt")) {
        Tables(Row(1, 0, 0, TileType::NonType) + Row(2, 0, 1, TileType::Storage, 10101) +
                   Row(3, 1, 0, TileType::PopIt, 10201) + Row(4, 2, 0, TileType::PopIt, 10201, 600, 50),
               "1 2 3", upgrades, coins);
        MakeWorld();
        generator->popItTemplates = {MakePanelTemplate("Panel", 10201, 10201, bubbles)};
        generator->storageTemplates = {MakeStorageTemplate(10101)};
        Generate();
        storage = &StorageOn(2);
    }

    // Saved: helper levels, the storage's contents, and the time of the last save (now).
    void SaveProgress(std::array<int, 3> levels, const std::vector<std::pair<std::string, int>>& contents = {}) {
        auto* storages = DatabaseCenter::Get<StorageDatabase>();
        storages->GetStorageData(10101);
        for (int i = 0; i < 3; ++i) storages->UpdateHelperLevel(10101, i, levels[static_cast<size_t>(i)]);
        // Built from the given contents alone, so a call without contents also empties the saved
        // storage. Launches in a row rely on that: each starts from 0 units, not from what the
        // last one earned.
        Inventory inventory;
        for (const auto& [id, n] : contents) inventory.Add(id, n);
        inventory.Save("inventory_storage_10101");
        Totals().SaveData();  // the time away counts from here (a few frames after the launch)
    }

    // Where the player stands inside the storage's trigger, and out on the road.
    static constexpr Vec3 Inside{0, 0, -3};
    static constexpr Vec3 Outside{0, 0, 0.5f};

    FidgetStorage* storage = nullptr;
};

TEST_F(StorageTest, OfflineEarningIsHalfTheBubblesPerWholeMinuteUpToTheFreeCapacity) {
    // The first row gives level 1 a capacity of 500, which is the cap that the longest absence
    // below runs into.
    StorageWorld("10101,1,500,-1,30,120,250\n10101,2,250,-1,30,120,250\n");
    struct Case {
        const char* name;
        int64_t bubbles;
        double seconds;
        int64_t earned;
    };
    // Only whole minutes count, and half the bubbles is rounded down: 659 s are 10 minutes, times
    // 30 is 300; 7 bubbles give 3 a minute. 1e12 s come to about 5e11 units before the cap, more
    // than a 32-bit int can hold, so the product needs 64 bits.
    const Case cases[] = {
        {"60 bubbles for 10 minutes", 60, 600, 300},
        {"59 seconds more are no minute", 60, 659, 300},
        {"odd counts round the half down", 7, 60, 3},
        {"under a minute", 60, 59, 0},
        {"a clock set back", 60, -600, 0},
        {"years away: the free capacity", 60, 1e12, 500},
        {"no bubbles", 0, 600, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(storage->GetTotalOfflineEarningCount(c.bubbles, c.seconds), c.earned) << c.name;
}

TEST_F(StorageTest, OfflineEarningSharesByBubblesAndGivesTheRestToTheFirstKind) {
    // T = 3 (0PopIt 1, 1PopIt 2): 10 minutes give E = 10: 3 and 6, and the rest 1 to 0PopIt.
    StorageWorld(DefaultUpgrades, 0, {"0PopIt", "1PopIt", "1PopIt"});
    SaveProgress({1, 0, 0});
    // Seconds beyond a whole minute are dropped: the second launch comes almost 11 minutes after
    // the save at 10:10:01 and still counts as 10.
    for (const char* later : {"2026-01-01T10:10:01.0000000+01:00", "2026-01-01T10:20:59.0000000+01:00"}) {
        Relaunch(later);
        StorageWorld(DefaultUpgrades, 0, {"0PopIt", "1PopIt", "1PopIt"});
        // Halving comes before multiplying: 3 / 2 = 1 a minute, times 10 minutes = 10, where 3 x
        // 10 / 2 would give 15. The shares are 10 x 1 / 3 = 3 and 10 x 2 / 3 = 6, and the unit
        // lost to rounding goes to the first kind: 3 + 1 = 4.
        EXPECT_EQ(storage->StorageInventory().Count("0PopIt"), 4) << later;
        EXPECT_EQ(storage->StorageInventory().Count("1PopIt"), 6) << later;
        // Saves with the current clock, so that the next launch measures its absence from here and
        // not from the start.
        SaveProgress({1, 0, 0});
    }
    // A storage without a hired helper earns nothing; neither does a clock set back.
    SaveProgress({0, 0, 0});
    Relaunch("2026-01-01T12:00:00.0000000+01:00");
    StorageWorld(DefaultUpgrades, 0, {"0PopIt", "1PopIt", "1PopIt"});
    EXPECT_EQ(storage->StoredTotal(), 0);
    // This save is made at 12:00, so the launch at 09:00 lies three hours before it; a hired
    // helper must not turn that into earnings.
    SaveProgress({1, 0, 0});
    Relaunch("2026-01-01T09:00:00.0000000+01:00");
    StorageWorld(DefaultUpgrades, 0, {"0PopIt", "1PopIt", "1PopIt"});
    EXPECT_EQ(storage->StoredTotal(), 0);
}

TEST_F(StorageTest, TheFullCapacityCapsOfflineEarningOnTopOfWhatIsStored) {
    StorageWorld();
    SaveProgress({1, 0, 0}, {{"0PopIt", 50}});
    // About an hour at 8 units a minute would bring more than 400, but only 60 - 50 = 10 places
    // are free.
    Relaunch("2026-01-01T11:00:00.0000000+01:00");
    StorageWorld();
    EXPECT_EQ(storage->Capacity(), 60);
    EXPECT_EQ(storage->StorageInventory().Count("0PopIt"), 60) << "10 more fill it";
    EXPECT_TRUE(storage->IsFull());
}

TEST_F(StorageTest, ThePlayerTakesEverythingInAtMostTenTransfersPerKind) {
    const std::vector<std::string> mixed = {"0PopIt", "1PopIt"};
    StorageWorld(DefaultUpgrades, 0, mixed);
    SaveProgress({0, 0, 0}, {{"0PopIt", 25}, {"1PopIt", 3}, {"Bean", 2}});
    Relaunch("2026-01-01T10:00:01.0000000+01:00");
    StorageWorld(DefaultUpgrades, 0, mixed);
    PlayerController& player = MakePlayer(Outside);
    Engine().Step();
    std::vector<std::pair<std::string, int>> transfers;
    std::map<std::string, int> last;
    Totals().OnResourceChanged.Add([&](const std::string& id, int total) {
        // The event passes totals, not differences. last[id] starts at 0 for a new kind, so its
        // first transfer is the whole total so far.
        transfers.emplace_back(id, total - last[id]);
        last[id] = total;
    });
    int taken = 0, enters = 0;
    storage->OnResourcesTaken.Add([&] { ++taken; });
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerEnter>([&](const GameEvents::PlayerEnter& e) {
        if (e.type == ObjectType::Storage) ++enters;
    });
    player.GetTransform().SetPosition(Inside);
    Engine().Step();
    std::vector<std::pair<std::string, int>> expected;
    // 25 units in 10 transfers are 2 each with 5 left over, and these go one each to the first
    // five: 5 x 3 + 5 x 2 = 25. Three units need only three transfers of 1.
    for (int i = 0; i < 10; ++i) expected.emplace_back("0PopIt", i < 5 ? 3 : 2);
    for (int i = 0; i < 3; ++i) expected.emplace_back("1PopIt", 1);
    EXPECT_EQ(transfers, expected);
    // The two Beans stay, as no panel here has a bubble of that kind.
    EXPECT_EQ(storage->StoredTotal(), 2) << "only the kinds of its groups are taken";
    EXPECT_EQ(player.GetInventory().Count("0PopIt"), 25);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(enters, 1);
}

TEST_F(StorageTest, AHelperUnloadsUpToTheFreeCapacityAndLosesTheRest) {
    StorageWorld();
    SaveProgress({0, 0, 0}, {{"0PopIt", 50}});
    Relaunch("2026-01-01T10:00:01.0000000+01:00");
    StorageWorld();
    engine::SceneObject& object = Scenes().Create("Visitor");
    object.GetTransform().SetPosition(Outside);
    PlayerController& helper = AddCharacterParts(object, "NPC", 2);
    Engine().Step();
    // AddResource instead of a direct inventory entry, so that the last check can show that it
    // leaves the player's totals alone for a helper.
    helper.AddResource("0PopIt", 30, {});
    object.GetTransform().SetPosition(Inside);
    Engine().Step();
    EXPECT_EQ(storage->StorageInventory().Count("0PopIt"), 60);
    EXPECT_TRUE(storage->IsFull());
    EXPECT_EQ(helper.GetInventory().Count("0PopIt"), 0) << "the other 20 are lost";
    EXPECT_EQ(Totals().ResourcesDictionary().Get("0PopIt"), 0) << "helpers never reach the totals";
}

// A first visit that takes contents does not open the popup. A visit to an empty storage opens it
// at once, even a first one, as the test of the popup rows shows. A later visit with contents
// opens it a second after they are taken.
TEST_F(StorageTest, ThePopupOpensAfterASecondInsideOnlyOnceThePlayerHasLeftAndComeBack) {
    StorageWorld();
    SaveProgress({0, 0, 0}, {{"0PopIt", 5}});
    Relaunch("2026-01-01T10:00:01.0000000+01:00");
    StorageWorld();
    StoragePopUpController& popup = MakeStoragePopup();
    PlayerController& player = MakePlayer(Outside);
    Engine().Step();
    auto enter = [&] {
        player.GetTransform().SetPosition(Inside);
        Engine().Step();
    };
    auto leave = [&] {
        player.GetTransform().SetPosition(Outside);
        Engine().Step();
    };

    enter();
    Engine().AdvanceSeconds(2);
    EXPECT_FALSE(popup.IsOpen()) << "the first visit after launch only takes the contents";
    leave();
    enter();
    EXPECT_TRUE(popup.IsOpen()) << "empty: at once";
    EXPECT_EQ(popup.CurrentStorage(), storage);
    popup.ReqPopUpClose();
    Engine().AdvanceSeconds(2);
    EXPECT_FALSE(popup.IsOpen()) << "closed stays closed while inside";
    EXPECT_FALSE(popup.storagePopUp->ActiveSelf());
    leave();

    // Back with contents: they are taken, then the popup follows a second later.
    storage->GetTransform();
    engine::SceneObject& object = Scenes().Create("Visitor");
    object.GetTransform().SetPosition(Outside + Vec3{1, 0, 0});
    PlayerController& helper = AddCharacterParts(object, "NPC", 2);
    Engine().Step();
    // The player is outside while the helper delivers, so the 4 units are stored and not taken at
    // once.
    helper.AddResource("0PopIt", 4, {});
    object.GetTransform().SetPosition(Inside);
    Engine().Step();
    ASSERT_EQ(storage->StoredTotal(), 4);
    enter();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(storage->StoredTotal(), 0);
    // 0.9 s and then 0.2 s more bracket the delay of one second without depending on the exact
    // frame.
    Engine().AdvanceSeconds(0.9);
    EXPECT_FALSE(popup.IsOpen());
    Engine().AdvanceSeconds(0.2);
    EXPECT_TRUE(popup.IsOpen());
    leave();
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(StorageTest, PriceButtonsShowCoinsVideoOrMax) {
    Tables("", "1 2");
    MakeNotReadyNotice();
    engine::SceneObject& canvas = MakeCanvas("Canvas");
    UpgradeButton& button = MakeUpgradeButton(canvas, "buy");
    Engine().Step();
    struct Case {
        int price, coins;
        bool useRv;
        bool coinShown, coinInteractable, videoShown;
        const char* priceText;
        const char* was;  // null: hidden
    };
    // A negative price shows MAX, and a price of 0 means video, whatever useRv says. Otherwise
    // useRv matters only when the coins fall short: at a price of 500 the coin button stays with
    // 500 coins, while with 499 the video takes its place and shows the old price.
    const Case cases[] = {
        {-1, 1000, true, true, false, false, "MAX", nullptr},
        {0, 1000, false, false, false, true, "0", nullptr},
        {500, 500, true, true, true, false, "500", nullptr},
        {500, 499, false, true, false, false, "500", nullptr},
        {500, 499, true, false, false, true, "500", "(was 500)"},
        {1500, 0, true, false, false, true, "1.5k", "(was 1.5k)"},
        {-7, 1000, true, true, false, false, "MAX", nullptr},
    };
    // One button runs through all rows, so each FetchPrice also has to undo what the row before it
    // showed or armed.
    for (const Case& c : cases) {
        Totals().resourcesCollected.coins = c.coins;
        button.FetchPrice(c.price, c.useRv);
        EXPECT_EQ(button.button->Owner().ActiveSelf(), c.coinShown) << c.price << "/" << c.coins;
        EXPECT_EQ(button.button->Interactable(), c.coinInteractable) << c.price << "/" << c.coins;
        EXPECT_EQ(button.rvButton->Owner().ActiveSelf(), c.videoShown) << c.price << "/" << c.coins;
        EXPECT_EQ(button.rvButton->IsActivated(), c.videoShown) << c.price << "/" << c.coins;
        EXPECT_EQ(button.priceText->text, c.priceText) << c.price;
        if (c.was) {
            EXPECT_TRUE(button.wasText->Owner().ActiveSelf());
            EXPECT_EQ(button.wasText->text, c.was);
        }
    }
}

TEST_F(StorageTest, BuyingWithExactlyEnoughCoinsLeavesNoneAndAVideoWithoutAnAdOpensTheNotice) {
    Tables("", "1 2");
    MakeNotReadyNotice();
    engine::SceneObject& canvas = MakeCanvas("Canvas");
    UpgradeButton& button = MakeUpgradeButton(canvas, "buy");
    button.SetUpgradeName("capacity_StorageData");
    Engine().Step();
    std::vector<std::string> upgrades;
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::Upgrade>([&](const GameEvents::Upgrade& e) {
        upgrades.push_back(e.name + " " + e.currency + " " + std::to_string(e.cost));
    });
    int successes = 0;
    button.OnUpgradeSuccess.Add([&] { ++successes; });

    Totals().resourcesCollected.coins = 100;
    button.FetchPrice(100, false);
    ASSERT_TRUE(engine::UI::Click(*button.button));
    EXPECT_EQ(Totals().CoinCount(), 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(upgrades, (std::vector<std::string>{"capacity_StorageData coins 100"}));

    button.FetchPrice(0, true);
    engine::Button& video = *button.rvButton->GetComponent<engine::Button>();
    ASSERT_TRUE(engine::UI::Click(video));
    // A coin purchase is complete when Click returns; the notice is looked for only after a
    // further step.
    Engine().Step();
    Popup* notice = PopupSystem::Instance().Find("rv_not_ready");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->Owner().ActiveSelf()) << "no video is ready";
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(button.rvButton->IsActivated()) << "still armed for another try";
    EXPECT_TRUE(video.Interactable());
    // The failed try must leave the mediator polling, so that a video that becomes ready later can
    // still be shown.
    EXPECT_TRUE(button.rvButton->GetComponent<QVSDKRewardedAdMediator>()->IsPolling());

    // A review build rewards without an ad.
    GameContext::SetIsReviewMode(true);
    ASSERT_TRUE(engine::UI::Click(video));
    EXPECT_EQ(successes, 1) << "still: the video must be ready first";
    // GameContext holds the mode for the whole process, so it goes back to false before the tests
    // that follow.
    GameContext::SetIsReviewMode(false);
}

// The coins run from 500 to 470 after hiring, 370 after the capacity and 290 after level 2. A
// click changes texts, database and helper before it returns, so there is no engine step between a
// click and its checks.
TEST_F(StorageTest, PopupRowsShowLevelsSpeedsAndPricesAndHiringStartsTheHelper) {
    StorageWorld(DefaultUpgrades, 500);
    StoragePopUpController& popup = MakeStoragePopup();
    PlayerController& player = MakePlayer(Outside);
    Engine().Step();
    player.GetTransform().SetPosition(Inside);
    Engine().Step();
    ASSERT_TRUE(popup.IsOpen()) << "empty storage";
    auto& row1 = *popup.helperUpgradeControllers[0];
    auto& row2 = *popup.helperUpgradeControllers[1];
    auto& capacity = *popup.capacity;
    EXPECT_EQ(row1.helperName->text, "Helper 1");
    EXPECT_EQ(row1.popItName->text, "Sunny Dots");
    EXPECT_EQ(row1.levelText->text, "Lv 0");
    EXPECT_FALSE(row1.speedText->Owner().ActiveSelf()) << "no speed before hiring";
    EXPECT_EQ(row1.upgradeButton->nameText->text, "Unlock");
    EXPECT_EQ(row1.upgradeButton->priceText->text, "30");
    EXPECT_TRUE(row2.lockedUI->ActiveSelf()) << "group 10301 has no unlocked panel";
    EXPECT_FALSE(row2.unlockedUI->ActiveSelf());
    EXPECT_EQ(capacity.tmpLevel->text, "Lv 1");
    // The capacity is 60 and the next level adds 60; after buying it the same text must read 120
    // and announce the 80 of the level after.
    EXPECT_EQ(capacity.tmpCapacity->text, "total: 60 (+60)");
    EXPECT_EQ(capacity.upgradeButton->priceText->text, "100");

    ASSERT_TRUE(engine::UI::Click(*row1.upgradeButton->button));
    EXPECT_EQ(Totals().CoinCount(), 470);
    EXPECT_EQ(row1.levelText->text, "Lv 1");
    EXPECT_EQ(row1.speedText->text, "Speed: 120% (+20%)");
    EXPECT_EQ(row1.upgradeButton->nameText->text, "Upgrade");
    EXPECT_EQ(DatabaseCenter::Get<StorageDatabase>()->Find(10101)->popitGroupLevels[0], 1) << "saved at once";
    NPCInput& helper = *storage->npcs[0];
    EXPECT_TRUE(helper.IsActivated());
    EXPECT_TRUE(helper.Owner().ActiveSelf());
    // The helper's base speed of 2 times the 120% in the row's text; level 2 raises the factor to
    // 1.4.
    EXPECT_FLOAT_EQ(helper.playerController->moveSpeed, 2 * 1.2f);

    ASSERT_TRUE(engine::UI::Click(*capacity.upgradeButton->button));
    EXPECT_EQ(Totals().CoinCount(), 370);
    EXPECT_EQ(storage->Capacity(), 120);
    EXPECT_EQ(capacity.tmpCapacity->text, "total: 120 (+80)");
    EXPECT_TRUE(capacity.upgradeButton->rvButton->IsActivated()) << "level 3 is a video step";

    // Level 2 costs 80 of the 370 left; the next one (row 3) is a video step.
    ASSERT_TRUE(engine::UI::Click(*row1.upgradeButton->button));
    EXPECT_EQ(row1.levelText->text, "Lv 2");
    EXPECT_EQ(row1.speedText->text, "Speed: 140% (+20%)");
    EXPECT_TRUE(row1.upgradeButton->rvButton->IsActivated());
    EXPECT_FLOAT_EQ(helper.playerController->moveSpeed, 2 * 1.4f);
}

TEST_F(StorageTest, ContentsAreSavedWhenTheAppPausesOrQuits) {
    StorageWorld();
    engine::SceneObject& object = Scenes().Create("Visitor");
    object.GetTransform().SetPosition(Outside);
    PlayerController& helper = AddCharacterParts(object, "NPC", 2);
    Engine().Step();
    helper.AddResource("0PopIt", 12, {});
    object.GetTransform().SetPosition(Inside);
    Engine().Step();
    // Unloading alone writes nothing, which shows that the saved 12 below come from the pause.
    EXPECT_FALSE(game.Data().Has("inventory_storage_10101"));
    Engine().SendAppPause(true);
    Engine().Step();
    EXPECT_EQ(Inventory::Load("inventory_storage_10101").Count("0PopIt"), 12);
    Relaunch("2026-01-01T10:00:01.0000000+01:00");
    StorageWorld();
    EXPECT_EQ(storage->StorageInventory().Count("0PopIt"), 12);
    // The snapshot must agree with the storage object: one storage, its 12 units, and a first
    // helper that is inactive because no level was bought.
    const engine::Json state = engine::StateSnapshot::Collect(Engine())["storages"];
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["contents"]["0PopIt"], 12);
    EXPECT_EQ(state[0]["helpers"][0]["state"], "inactive");
}

TEST_F(StorageTest, ARewardThatArmsTheButtonAgainLeavesItArmed) {
    Tables("", "1 2");
    engine::SceneObject& canvas = MakeCanvas("Canvas");
    canvas.SetActive(false);
    engine::SceneObject& object = Scenes().Create("Video", &canvas);
    object.AddComponent<engine::RectTransform>();
    auto& clickable = object.AddComponent<engine::Button>("video");
    auto& mediator = object.AddComponent<ReadyMediator>();
    auto& video = object.AddComponent<RewardedAdButton>();
    canvas.SetActive(true);
    std::vector<std::string> exposed;
    Orvane::TL::EventBroadcaster::Subscribe<RewardedVideoExposed>(
        [&](const RewardedVideoExposed& e) { exposed.push_back(e.placement); });
    int rewards = 0;
    // Like a video-paid upgrade whose next step is a video step again.
    std::function<void()> reward = [&] {
        ++rewards;
        // Runs inside the button's own reward handling, so whatever the button clears after a
        // reward must not wipe this new arming.
        video.Activate("upgrade", reward);
    };
    video.Activate("upgrade", reward);
    ASSERT_TRUE(engine::UI::Click(clickable));
    EXPECT_EQ(mediator.shown, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(video.IsActivated()) << "armed for the next step";
    EXPECT_TRUE(clickable.Interactable());
    EXPECT_TRUE(canvas.GetComponent<engine::UiRaycaster>()->Enabled()) << "the canvas takes input again";
    ASSERT_TRUE(engine::UI::Click(clickable));
    EXPECT_EQ(rewards, 2);
    // One exposure per Activate: the first arming and one after each of the two rewards. The outer
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(exposed, (std::vector<std::string>{"upgrade", "upgrade", "upgrade"}));

    // Without a re-arm the reward disarms it; a second click does nothing.
    video.Activate("upgrade", [&] { ++rewards; });
    ASSERT_TRUE(engine::UI::Click(clickable));
    EXPECT_FALSE(video.IsActivated());
    engine::UI::Click(clickable);
    EXPECT_EQ(rewards, 3);
}

TEST_F(StorageTest, AZeroDisplayCountHandsEachKindOverInOneTransfer) {
    StorageWorld();
    SaveProgress({0, 0, 0}, {{"0PopIt", 25}});
    Relaunch("2026-01-01T10:00:01.0000000+01:00");
    StorageWorld();
    // Set on the finished storage, before the player comes in; 0 must act like 1, so all 25 units
    // go over in one transfer instead of ten.
    storage->resourceMaxDisplayCount = 0;
    PlayerController& player = MakePlayer(Outside);
    Engine().Step();
    int transfers = 0;
    Totals().OnResourceChanged.Add([&](const std::string&, int) { ++transfers; });
    player.GetTransform().SetPosition(Inside);
    Engine().Step();
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(player.GetInventory().Count("0PopIt"), 25);
}
