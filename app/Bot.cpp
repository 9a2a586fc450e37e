/*
 * Plays the game by steering the joystick and tapping buttons, and reports how it gets on. Each
 * ended frame runs Tick, which answers offers, plays a running minigame or a giant island, or else
 * replans at intervals and steers. Replan tries the planners in a fixed order; the one that
 * succeeds leaves its choice in _goal, _goalCell, _goalPoint and _taskText, which Steer follows
 * along _route. Planners and Steer dereference the player and world from _sight, so they may run
 * only after FindGame has returned true in that frame. CheckProgress ends each Tick and reports
 * when the counts stop changing.
 */
#include "app/Bot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Joystick.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/data/GameData.h"
#include "game/play/FidgetShop.h"
#include "game/play/SimpleDimple.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "engine/Renderer.h"
#include "game/world/PortalController.h"
#include "game/world/PortalGenerator.h"
#include "game/play/FidgetStorage.h"
#include "game/play/Minigame.h"
#include "game/play/MinigameUIController.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItController.h"
#include "game/play/PopItPanelController.h"
#include "game/play/StorageCapacityUpgradeController.h"
#include "game/play/StorageHelperUpgradeController.h"
#include "game/play/StoragePopUpController.h"
#include "game/play/UpgradeButton.h"
#include "game/world/IslandTile.h"
#include "game/world/PurchaseSlot.h"
#include "game/world/World.h"
#include "platform/WebViews.h"

namespace {

// Within this of a point counts as there (units).
constexpr float Arrived = 0.35f;
// How far past a bubble the bot aims, so the pop tool runs through it instead of stopping on it.
constexpr float Overshoot = 0.8f;
// Moving less than this over MovedWindow while steering counts as blocked.
constexpr float MovedDistance = 0.05f;
constexpr double MovedWindow = 1.5;
constexpr double SidestepSeconds = 0.6;

// Cuts to whole seconds: 125.7 gives 2:05. Minutes do not roll over into hours, so 3725 gives
// 62:05.
std::string Clock(double seconds) {
    int total = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    return text;
}

std::string CellText(Vector2Int c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)", c.x, c.y);
    return text;
}

bool NextTo(Vector2Int a, Vector2Int b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Where a building takes the player: the middle of its trigger (the solid body stands behind it).
engine::Vec3 TriggerCentre(const engine::Component& building) {
    for (const engine::Collider* collider : building.Owner().GetComponents<engine::Collider>())
        if (collider->isTrigger && collider->Enabled()) {
            engine::Vec3 c = collider->WorldBounds().center;
            return {c.x, building.GetTransform().Position().y, c.z};
        }
    return building.GetTransform().Position();
}

bool Usable(const engine::Button* button) {
    return button && button->Owner().ActiveInHierarchy() && button->Enabled() && button->Interactable();
}

}  // namespace

// Hooks the bot to the engine's frame, pause and quit events. The handlers capture this, so the
// bot must stay at one address until the destructor has removed them by the keys kept here.
Bot::Bot(engine::Engine& engine, Print print, std::function<void()> acceptConsent, Settings settings)
    : _engine(engine),
      _print(std::move(print)),
      _acceptConsent(std::move(acceptConsent)),
      _settings(settings),
      _sight(engine.GetScenes()),
      _offers(
          _sight, [this](const std::string& line) { Say(line); }, [this](const std::string& line) { SayOnce(line); },
          settings.persona.watchesVideos) {
    _play.SetPatience(_settings.persona.minigamePatience);
    // Compared with the clock's own time, not the bot's age: with an interval of 60 the first
    // progress line is due once UnscaledTime reaches 60.
    _nextProgress = _settings.progressInterval;
    _frameKey = _engine.FrameEnded.Add([this] { Tick(); });
    _pauseKey = _engine.AppPaused.Add([this](bool paused) {
        if (paused) EmitProgress("pause");
    });
    _quitKey = _engine.AppQuitting.Add([this] { EmitProgress("quit"); });
}

Bot::~Bot() {
    _engine.FrameEnded.Remove(_frameKey);
    _engine.AppPaused.Remove(_pauseKey);
    _engine.AppQuitting.Remove(_quitKey);
    if (engine::Joystick* joystick = engine::Joystick::Active()) joystick->ClearOverride();
}

// A house ad is never tapped; it is closed as soon as it may be, a video after its reward.
void Bot::CloseHouseAd() {
    auto ad = platform::WebViews::FullScreen();
    // For a rewarded view closeOffered alone is not enough, as closing waits for rewardEarned.
    // Tick calls this each frame, so returning here means trying again on the next.
    if (!ad || !ad->closeOffered || (ad->view == "rewarded" && !ad->rewardEarned)) return;
    if (platform::WebViews::CloseFullScreen()) Say("closed a house " + ad->view);
}

void Bot::Say(const std::string& line) {
    if (_print) _print("bot " + Clock(_engine.GetClock().UnscaledTime()) + " " + line);
}

void Bot::SayOnce(const std::string& line) {
    if (_saidOnce.insert(line).second) Say(line);
}

// Gives 0 while there is no game data, so progress lines and the stuck check also work before the
// game has loaded.
int Bot::Coins() const {
    const GameData* data = GameData::Existing();
    return data ? data->CoinCount() : 0;
}

int Bot::Lands() const {
    const GameData* data = GameData::Existing();
    return data ? data->LandCount() : 0;
}

// Negative amounts count as zero, so they cannot hide goods of another kind: 5 and -2 give 5, not
// 3.
int Bot::Carried() const {
    const PlayerController* player = _sight.Player();
    if (!player) return 0;
    int total = 0;
    for (const auto& [kind, amount] : player->GetInventory().Resources()) total += std::max(amount, 0);
    return total;
}

// The rule shared by the route search and the planners: an unlocked tile that is not water. A cell
// without a tile is not walkable, nor is any cell while there is no world.
bool Bot::Walkable(Vector2Int cell) const {
    const World* world = _sight.GetWorld();
    if (!world) return false;
    const IslandTile* tile = world->GetIslandTile(cell);
    return tile && tile->IsUnlocked() && tile->type != TileType::Water;
}

engine::Vec3 Bot::CellCentre(Vector2Int cell) const { return _sight.GetWorld()->GetPosition(cell); }

std::string Bot::ProgressLine() const {
    std::string line = "lands " + std::to_string(Lands()) + ", coins " + std::to_string(Coins()) + ", carrying " +
                       std::to_string(Carried());
    if (const GameData* data = GameData::Existing()) {
        std::string kinds;
        for (const auto& [kind, amount] : data->resourcesCollected.resources) {
            if (amount == 0) continue;
            kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(amount);
        }
        if (!kinds.empty()) line += ", collected: " + kinds;
    }
    return line + "; " + _taskText;
}

// Puts the counts that ProgressLine prints into the event log, with action naming the occasion:
// progress, pause or quit. Without game data the collected object is empty.
void Bot::EmitProgress(const char* action) const {
    engine::Json collected = engine::Json::object();
    if (const GameData* data = GameData::Existing())
        for (const auto& [kind, amount] : data->resourcesCollected.resources)
            if (amount != 0) collected[kind] = amount;
    engine::EventLog::Emit("bot", {{"action", action},
                                   {"lands", Lands()},
                                   {"coins", Coins()},
                                   {"carrying", Carried()},
                                   {"collected", std::move(collected)},
                                   {"task", _taskText}});
}

// Runs every frame, not just at the start: _found follows the result, so when the player or world
// goes away and comes back, the find is announced again.
bool Bot::FindGame() {
    // The privacy popup holds the boot until someone taps it, so the tap comes first.
    if (!_consentAsked && _acceptConsent) {
        _consentAsked = true;
        _acceptConsent();
    }
    bool found = _sight.Find();
    if (found && !_found) Say("found the player and the world; playing");
    _found = found;
    if (!found) {
        const World* world = _sight.GetWorld();
        _taskText = !world ? "waiting for the world to load"
                    : !world->IsGenerated ? "waiting for the world to be generated"
                                          : "waiting for the player to appear";
    }
    return found;
}

// One frame of the bot. The branches exclude one another: an offer comes before a minigame in
// play, that before a giant island, and only when none applies does the bot plan and walk. The
// first three move _lastMovedAt on, so the time spent in them is not taken for being blocked once
// walking resumes.
void Bot::Tick() {
    double now = _engine.GetClock().UnscaledTime();
    CloseHouseAd();
    if (now >= _nextProgress) {
        _nextProgress = now + _settings.progressInterval;
        Say(ProgressLine());
        EmitProgress("progress");
    }
    if (!FindGame()) {
        // Also checked while the game is not found, so a load that never ends is reported as no
        // progress.
        CheckProgress();
        return;
    }
    // An offer holds the player until it is answered; a giant island is played there and then.
    if (_offers.Answer(now)) {
        if (engine::Joystick* joystick = engine::Joystick::Active()) joystick->OverrideDirection({0, 0});
        _lastMovedAt = now;
        _taskText = "answering an offer";
    } else if (_goal == Goal::Play) {
        PlayMinigame();
    } else if (engine::Vec2 direction; _island.Frame(*_sight.Player(), _sight.Islands(), direction)) {
        if (engine::Joystick* joystick = engine::Joystick::Active()) joystick->OverrideDirection(direction);
        if (!_onIsland) Say(_island.Task());
        _onIsland = true;
        _lastMovedAt = now;
        _taskText = _island.Task();
        // The plan made before the island is stale, so it is dropped; the first frame back sets
        // _nextReplan to now and makes a new one.
        _goal = Goal::None;
    } else {
        if (_onIsland) {
            _onIsland = false;
            Say("back from the giant island");
            _nextReplan = now;
        }
        // At a minigame whose button came up: the tap should not wait for the next plan.
        if (_goal == Goal::Minigame)
            if (const MinigameUIController* ui = _sight.MinigameUI();
                ui && ui->IsIconShown() && ui->CurrentMinigame() == _minigame.Get())
                _nextReplan = now;
        if (now >= _nextReplan) {
            _nextReplan = now + _settings.replanInterval;
            Replan();
        }
        // Replan may have just started a minigame, which holds the joystick at zero; steering now
        // would undo that.
        if (_goal != Goal::Play) Steer();
    }
    CheckProgress();
}

// Measures distances and paths from the given cell. The search is skipped while the start and the
// version of _sight are unchanged, so whatever changes the walkable cells must also change that
// version, or old distances stay in use. _searches counts the searches really made, which tells
// Steer when its stored waypoint is out of date.
void Bot::SearchFrom(Vector2Int cell) {
    if (cell == _route.Start() && _routeVersion == _sight.Version()) return;
    _route.Search(cell, [this](Vector2Int c) { return Walkable(c); });
    _routeVersion = _sight.Version();
    ++_searches;
}

// Picks the next goal; the order of the calls is the order of priority. The search comes first
// because the planners compare _route distances from the player's cell. An open storage popup goes
// before portals and pickups, then come selling, buying, minigames and storages, with popping as
// the work that fills the rest.
void Bot::Replan() {
    const PlayerController& player = *_sight.Player();
    SearchFrom(_sight.GetWorld()->GetCoords(player.GetTransform().Position()));
    if (PlanUpgrades()) return;
    if (PlanPortal()) return;
    if (PlanPickup()) return;
    int carried = Carried();
    // Runs early because selling depends on whether anything is left to pop. Its goal is set aside
    // here and put back further down, since PlanMinigame can overwrite the goal fields and still
    // return false when the minigame does not start.
    bool panelsLeft = PlanPop();
    Goal popGoal = _goal;
    std::string popText = _taskText;
    engine::Vec3 popPoint = _goalPoint;
    Vector2Int popCell = _goalCell;
    // Selling comes first once the pockets are full or there is nothing left to pop.
    if (carried > 0 && (carried >= _settings.sellAt || !panelsLeft) && PlanSell(carried)) return;
    // Land first: a minigame pays less than a land it would delay.
    if (PlanBuy(false)) return;
    if (PlanMinigame()) return;
    if (PlanCollect(false)) return;
    if (PlanCollect(true)) return;
    if (panelsLeft) {
        _goal = popGoal;
        _taskText = popText;
        _goalPoint = popPoint;
        _goalCell = popCell;
        return;
    }
    if (carried > 0 && PlanSell(carried)) return;
    // Nothing better: put what there is towards the cheapest land.
    if (Coins() > 0 && PlanBuy(true)) return;
    _goal = Goal::None;
    // _idleReason holds the words of the last planner that gave a reason, so the order of the
    // calls above also decides which one is shown.
    _taskText = "idle: " + _idleReason;
}

// In the storage popup: the cheapest affordable upgrade, one tap per plan.
bool Bot::PlanUpgrades() {
    StoragePopUpController* popup = _sight.StoragePopUp();
    if (!popup || !popup->IsOpen()) return false;
    int coins = Coins();
    engine::Button* best = nullptr;
    int bestPrice = INT_MAX;
    int cheapest = INT_MAX;
    std::string bestName;
    // Keeps two minima: cheapest over the shown upgrades with a price above zero, affordable or
    // not, and bestPrice over those that can be tapped now. With prices of 150 and 500, 200 coins
    // tap the first one, while 100 coins tap nothing but still record 150 as the cheapest.
    auto consider = [&](const UpgradeButton* upgrade, const std::string& what) {
        if (!upgrade || !upgrade->Owner().ActiveInHierarchy()) return;
        int price = upgrade->Price();
        if (price < 0) return;  // at its last level
        if (price == 0) {
            SayOnce("skipping upgrades paid by a video: there are no ads to watch yet");
            return;
        }
        cheapest = std::min(cheapest, price);
        engine::Button* button = upgrade->button.Get();
        if (price <= coins && price < bestPrice && Usable(button)) {
            best = button;
            bestPrice = price;
            bestName = what;
        }
    };
    for (size_t i = 0; i < popup->helperUpgradeControllers.size(); ++i) {
        const StorageHelperUpgradeController* row = popup->helperUpgradeControllers[i].Get();
        if (!row) continue;
        std::string what = (row->Level() == 0 ? "hiring helper " : "upgrading helper ") + std::to_string(i + 1);
        consider(row->upgradeButton.Get(), what);
    }
    if (const StorageCapacityUpgradeController* capacity = popup->capacity.Get())
        consider(capacity->upgradeButton.Get(), "upgrading the storage");
    if (FidgetStorage* storage = popup->CurrentStorage()) _storagesSeen.insert(storage->storageId);
    // Kept for PlanCollect, which judges by these whether another visit pays; -1 stands for no
    // upgrade with a coin price.
    _cheapestUpgradeSeen = cheapest == INT_MAX ? -1 : cheapest;
    _coinsAtLastUpgradeLook = coins;
    if (!best) return false;  // nothing affordable: go on with something else, which walks away
    if (engine::UI::Click(*best)) Say(bestName + " for " + std::to_string(bestPrice) + " coins");
    // The tap needs no walking: with no goal Steer lets go of the joystick, and the next plan
    // reads the prices again.
    _goal = Goal::None;
    _taskText = bestName;
    return true;
}

// Picks the nearest shop by route distance that buys at least one kind the player carries. On
// failure the goal fields stay as they were, which Replan relies on when it falls back to popping.
bool Bot::PlanSell(int carried) {
    const PlayerController& player = *_sight.Player();
    const Inventory& inventory = player.GetInventory();
    FidgetShop* best = nullptr;
    int bestDistance = INT_MAX;
    Vector2Int bestCell;
    for (const auto& place : _sight.Shops()) {
        FidgetShop* shop = place.object.Get();
        if (!shop) {
            _sight.Forget();
            continue;
        }
        if (!shop->Owner().ActiveInHierarchy()) continue;
        const StoreData& goods = shop->Goods();
        bool buys = false;
        for (const std::string* id : {&goods.goodsId1, &goods.goodsId2, &goods.goodsId3})
            if (!id->empty() && inventory.Count(*id) > 0) buys = true;
        if (!buys) continue;
        int distance = _route.DistanceTo(place.cell);
        if (distance >= 0 && distance < bestDistance) {
            best = shop;
            bestDistance = distance;
            bestCell = place.cell;
        }
    }
    if (!best) {
        _idleReason = "carrying " + std::to_string(carried) + " goods that no reachable shop buys";
        return false;
    }
    _goal = Goal::Sell;
    _goalCell = bestCell;
    _goalPoint = TriggerCentre(*best);
    _taskText = "selling " + std::to_string(carried) + " goods at the shop at " + CellText(bestCell);
    bool selling = false;
    for (const std::string* id : {&best->Goods().goodsId1, &best->Goods().goodsId2, &best->Goods().goodsId3})
        if (!id->empty() && best->IsSelling(player, *id)) selling = true;
    // Out of the front: away from the building, past the trigger it stands behind.
    engine::Vec3 out = _goalPoint - best->GetTransform().Position();
    float length = std::sqrt(out.x * out.x + out.z * out.z);
    // Lies 2.5 units beyond the trigger's centre, clear of the 1.0 that WalkInAgainIfIgnored
    // counts as inside. With out at x 0 and z -2 the length is 2, the factor 1.25 and the offset z
    // -2.5. A length near zero gives no direction, so the division is skipped.
    engine::Vec3 outside = length > 1e-3f ? _goalPoint + engine::Vec3{out.x, 0, out.z} * (2.5f / length) : _goalPoint;
    // A shop buys as the player walks in: standing inside since before the goods came, step out
    // and back in.
    WalkInAgainIfIgnored(*best, selling, outside, "shop");
    return true;
}

// Turns a visit into a short step outside once the player has stood within 1.0 of _goalPoint for
// over a second without dealing. Ignored since 10.0 and planned at 11.1, it sets _stayOutUntil to
// 12.3 and the goal to Leave. Plans before 12.3 keep walking out; a later one that finds the
// player outside returns early, and the caller's goal leads back in. The caller must set
// _goalPoint and _goalCell first.
void Bot::WalkInAgainIfIgnored(const engine::Component& building, bool dealing, engine::Vec3 outside,
                               const std::string& what) {
    double now = _engine.GetClock().UnscaledTime();
    // Another building starts afresh, or the time spent at the last one would count against it.
    // The pointer is only compared here, not followed.
    if (_walkInAgainOf != &building) {
        _walkInAgainOf = &building;
        _idleInsideSince = now;
        _stayOutUntil = 0;
    }
    bool inside = FlatDistance(_sight.Player()->GetTransform().Position(), _goalPoint) < 1.0f;
    if (!inside || dealing) _idleInsideSince = now;
    if (now - _idleInsideSince <= 1.0 && now >= _stayOutUntil) return;
    if (now >= _stayOutUntil) _stayOutUntil = now + 1.2;
    _goalPoint = outside;
    _goal = Goal::Leave;
    _taskText = "stepping out of the " + what + " at " + CellText(_goalCell) + " to walk in again";
}

// A storage worth a visit: it holds goods to take (or, for upgrades, the coins now reach the
// cheapest upgrade it showed, or it was never looked at).
bool Bot::PlanCollect(bool onlyForUpgrades) {
    FidgetStorage* best = nullptr;
    int bestDistance = INT_MAX;
    Vector2Int bestCell;
    int coins = Coins();
    for (const auto& place : _sight.Storages()) {
        FidgetStorage* storage = place.object.Get();
        if (!storage) {
            _sight.Forget();
            continue;
        }
        if (!storage->Owner().ActiveInHierarchy()) continue;
        bool worth;
        if (onlyForUpgrades) {
            bool unseen = !_storagesSeen.count(storage->storageId);
            // Another look pays only when the coins reach the cheapest price seen and have grown
            // since. With 150 recorded at 100 coins, 149 is not enough and 150 is. Without the
            // growth test the bot would keep returning to an upgrade it can pay for but not tap.
            bool affordable = _cheapestUpgradeSeen > 0 && coins >= _cheapestUpgradeSeen && coins > _coinsAtLastUpgradeLook;
            worth = coins > 0 && (unseen || affordable);
        } else {
            // Half full or better, and not empty: a capacity of 25 asks for 12 goods, while a
            // capacity of 1 gives 0 and is lifted to 1.
            worth = storage->StoredTotal() >= std::max<int64_t>(1, storage->Capacity() / 2);
        }
        if (!worth || !Walkable(place.cell)) continue;
        int distance = _route.DistanceTo(place.cell);
        if (distance >= 0 && distance < bestDistance) {
            best = storage;
            bestDistance = distance;
            bestCell = place.cell;
        }
    }
    if (!best) return false;
    // Already standing in it: wait there for the popup.
    _goal = Goal::Collect;
    _storage = best;
    _goalCell = bestCell;
    _goalPoint = TriggerCentre(*best);
    _taskText = onlyForUpgrades ? "looking at upgrades in the storage at " + CellText(bestCell)
                                : "emptying the storage at " + CellText(bestCell);
    return true;
}

// Chooses among locked tiles on sale for coins within reach, by what is left to pay and then by
// distance. With partial false only tiles the coins cover in full qualify; with partial true the
// cheapest is taken even if the coins run out part way.
bool Bot::PlanBuy(bool partial) {
    int coins = Coins();
    IslandTile* best = nullptr;
    int bestCost = INT_MAX;
    int bestDistance = INT_MAX;
    int cheapestReachable = INT_MAX;
    for (IslandTile* tile : _sight.GetWorld()->Tiles()) {
        if (tile->IsUnlocked() || tile->GetState() != IslandTile::State::Locked) continue;
        const PurchaseSlot* slot = tile->purchaseSlot.Get();
        if (!slot || !slot->Owner().ActiveInHierarchy() || slot->CurrentLockMode != PurchaseSlot::LockMode::Coin) continue;
        int distance = _route.DistanceTo(tile->Coords);
        if (distance < 0) continue;
        int cost = slot->CostLeft();
        // Recorded before the affordability test, so the idle reason can name the cheapest land
        // even when it costs too much.
        cheapestReachable = std::min(cheapestReachable, cost);
        if (!partial && cost > coins) continue;
        if (cost < bestCost || (cost == bestCost && distance < bestDistance)) {
            best = tile;
            bestCost = cost;
            bestDistance = distance;
        }
    }
    if (!best) {
        _idleReason = cheapestReachable == INT_MAX
                          ? "no land on sale within reach"
                          : "the cheapest land within reach costs " + std::to_string(cheapestReachable) + " coins, " +
                                std::to_string(coins) + " in hand";
        return false;
    }
    _goal = Goal::Buy;
    _slotTile = best;
    _goalCell = best->Coords;
    // The goal cell is still locked and so not walkable; Steer pushes into the slot at this point
    // from the cell beside it.
    _goalPoint = best->purchaseSlot->GetTransform().Position();
    _taskText = std::string(partial ? "paying towards" : "buying") + " the land at " + CellText(best->Coords) + " (" +
                std::to_string(bestCost) + " coins left)";
    return true;
}

// The nearest bubble still to pop on the nearest panel that has any. False when none is in reach.
bool Bot::PlanPop() {
    engine::Vec3 at = _sight.Player()->GetTransform().Position();
    PopItPanelController* bestPanel = nullptr;
    int bestDistance = INT_MAX;
    Vector2Int bestCell;
    for (const auto& place : _sight.Panels()) {
        PopItPanelController* panel = place.object.Get();
        if (!panel) {
            _sight.Forget();
            continue;
        }
        if (!panel->Owner().ActiveInHierarchy() || !panel->IsActivated() || panel->IsClear() || panel->IsRotating())
            continue;
        int distance = _route.DistanceTo(place.cell);
        if (distance < 0 || !Walkable(place.cell)) continue;
        if (distance < bestDistance) {
            bestPanel = panel;
            bestDistance = distance;
            bestCell = place.cell;
        }
    }
    if (!bestPanel) {
        _idleReason = "no panel with bubbles left within reach";
        return false;
    }
    const PopItController* bubble = nullptr;
    float nearest = 1e30f;
    for (const PopItController* popIt : bestPanel->PopIts()) {
        if (popIt->popped || !popIt->Owner().ActiveInHierarchy()) continue;
        float d = FlatDistance(popIt->GetTransform().Position(), at);
        if (d < nearest) {
            nearest = d;
            bubble = popIt;
        }
    }
    _goal = Goal::Pop;
    _panel = bestPanel;
    _goalCell = bestCell;
    if (bubble) {
        engine::Vec3 p = bubble->GetTransform().Position();
        engine::Vec3 toward{p.x - at.x, 0, p.z - at.z};
        float length = toward.Length();
        // Extends the line from the player through the bubble by Overshoot: a bubble 2 units away
        // gives a factor of 0.4 and a point 2.8 units away. When the player stands right on it
        // there is no direction, and the bubble itself is the goal.
        _goalPoint = length > 1e-3f ? p + toward * (Overshoot / length) : p;
    } else {
        _goalPoint = bestPanel->GetTransform().Position();
    }
    _taskText = "popping the panel at " + CellText(_goalCell) + " (" + std::to_string(bestPanel->PoppedCount()) + "/" +
                std::to_string(bestPanel->PopIts().size()) + " popped)";
    return true;
}

// The nearest ready minigame within reach: walk in, and once its button shows, tap it.
bool Bot::PlanMinigame() {
    MinigameUIController* ui = _sight.MinigameUI();
    if (!ui) return false;
    double now = _engine.GetClock().UnscaledTime();
    Minigame* best = nullptr;
    int bestDistance = INT_MAX;
    Vector2Int bestCell;
    for (const auto& place : _sight.Minigames()) {
        Minigame* game = place.object.Get();
        if (!game) {
            _sight.Forget();
            continue;
        }
        // A ready one shows an empty cooldown ring.
        if (!game->Owner().ActiveInHierarchy() || !game->CanActivate() || !Walkable(place.cell)) continue;
        if (auto rest = _minigameRestUntil.find(game->id); rest != _minigameRestUntil.end() && now < rest->second)
            continue;
        int distance = _route.DistanceTo(place.cell);
        if (distance >= 0 && distance < bestDistance) {
            best = game;
            bestDistance = distance;
            bestCell = place.cell;
        }
    }
    if (!best) return false;
    if (!BotMinigame::CanPlay(*best)) {
        // Only the nearest minigame is tested. Resting it for good takes it out of the search, so
        // the next plan can go on to the one behind it.
        _minigameRestUntil[best->id] = std::numeric_limits<double>::infinity();
        SayOnce("skipping the minigame at " + CellText(bestCell) + ": the bot does not know how to play it");
        return false;
    }
    _goal = Goal::Minigame;
    _minigame = best;
    _goalCell = bestCell;
    _goalPoint = TriggerCentre(*best);
    _taskText = "going to play the minigame at " + CellText(bestCell);
    bool buttonUp = ui->IsIconShown() && ui->CurrentMinigame() == best;
    if (buttonUp) {
        const PlayerController* player = _sight.Player();
        // Read before Start, so the gain worked out after a win covers the whole minigame.
        _rewardBefore = player->GetInventory().Count(best->resourcesId);
        if (_play.Start(*ui, *best, now)) {
            _goal = Goal::Play;
            _minigameCell = bestCell;
            _taskText = "playing the minigame at " + CellText(bestCell);
            if (engine::Joystick* joystick = engine::Joystick::Active()) joystick->OverrideDirection({0, 0});
            return true;
        }
        _minigameRestUntil[best->id] = now + Minigame::CooldownSeconds;
        Say("could not start the minigame at " + CellText(bestCell) + ": " + _play.Problem());
        return false;
    }
    // Its button comes up only as the player walks in: one that became ready with the player
    // already inside wants a step out and back in, through the nearest open cell beside it.
    engine::Vec3 outside = _goalPoint;
    int nearest = INT_MAX;
    for (Vector2Int step : {Vector2Int{1, 0}, Vector2Int{-1, 0}, Vector2Int{0, 1}, Vector2Int{0, -1}}) {
        Vector2Int next{bestCell.x + step.x, bestCell.y + step.y};
        // Distances run from the player's cell. When that is the minigame's own cell, each open
        // neighbour is one step away and the first in the list, towards +x, is kept.
        int distance = Walkable(next) ? _route.DistanceTo(next) : -1;
        if (distance >= 0 && distance < nearest) {
            nearest = distance;
            outside = CellCentre(next);
        }
    }
    // Dealing is false because the case with the button up has returned above; standing inside
    // without a button is what calls for the step out.
    WalkInAgainIfIgnored(*best, false, outside, "minigame");
    return true;
}

bool Bot::PlanPortal() {
    PortalGenerator* portals = _sight.Portals();
    PortalController* portal = portals ? portals->CurrentPortal() : nullptr;
    if (!portal || !portal->Owner().ActiveInHierarchy() || portal->IsAsking() || portal->IsEntered()) return false;
    // A trial trip goes ahead regardless, while any other portal is worth the walk only when
    // videos are welcome.
    if (!portal->IsTrial() && !_offers.VideosWelcome(_engine.GetClock().UnscaledTime())) return false;
    const Vector2Int cell = _sight.GetWorld()->GetCoords(portal->GetTransform().Position());
    if (!Walkable(cell) || _route.DistanceTo(cell) < 0) return false;
    _goal = Goal::Portal;
    _goalCell = cell;
    _goalPoint = portal->GetTransform().Position();
    _taskText = "walking into the portal at " + CellText(cell) + (portal->IsTrial() ? " (a free trip)" : "");
    return true;
}

// A pickup on the screen, while videos are worth a try: a person walks over to it.
bool Bot::PlanPickup() {
    const SimpleDimpleGenerator* pickups = _sight.Pickups();
    SimpleDimple* pickup = pickups ? pickups->LastPickup() : nullptr;
    if (!pickup || !pickup->Owner().ActiveInHierarchy() || !pickup->IsRewardActive()) return false;
    if (!pickup->renderer || !pickup->renderer->IsVisible()) return false;
    if (!_offers.VideosWelcome(_engine.GetClock().UnscaledTime())) return false;
    const Vector2Int cell = _sight.GetWorld()->GetCoords(pickup->GetTransform().Position());
    if (!Walkable(cell) || _route.DistanceTo(cell) < 0) return false;
    _goal = Goal::Pickup;
    _goalCell = cell;
    _goalPoint = pickup->GetTransform().Position();
    _taskText = std::string("walking to the ") + (pickup->golden ? "golden " : "") + "pickup at " + CellText(cell);
    return true;
}

// While a minigame runs the player cannot walk: the finger does the playing.
void Bot::PlayMinigame() {
    double now = _engine.GetClock().UnscaledTime();
    if (engine::Joystick* joystick = engine::Joystick::Active()) joystick->OverrideDirection({0, 0});
    _lastMovedAt = now;
    BotMinigame::State state = _play.Frame(now, _engine.GetClock().DeltaTime());
    if (state == BotMinigame::State::Playing) {
        // Tick does not plan during a minigame, so _nextReplan only sets the pace at which the
        // task text is renewed.
        if (now >= _nextReplan) {
            _nextReplan = now + _settings.replanInterval;
            _taskText = "playing the minigame at " + CellText(_minigameCell) + " (" + _play.Progress() + ")";
        }
        return;
    }
    const Minigame* game = _minigame.Get();
    if (state == BotMinigame::State::Won && game) {
        const PlayerController* player = _sight.Player();
        int gained = player ? player->GetInventory().Count(game->resourcesId) - _rewardBefore : 0;
        Say("played the minigame at " + CellText(_minigameCell) + ": won " + std::to_string(gained) + " " +
            game->resourcesId);
    } else {
        // Without this rest the next plan, made on the following frame, could head straight back
        // to the same minigame.
        if (game) _minigameRestUntil[game->id] = now + Minigame::CooldownSeconds;
        Say("left the minigame at " + CellText(_minigameCell) + " without a win: " + _play.Problem());
    }
    _goal = Goal::None;
    _nextReplan = now;
}

// Turns the goal into a joystick direction for this frame. On the way it aims at the centre of the
// next cell on the route, in the goal's cell at _goalPoint, and it stops once near enough. It
// leaves the goal itself to the planners and asks for an early plan only when popping.
void Bot::Steer() {
    engine::Joystick* joystick = engine::Joystick::Active();
    if (!joystick) return;
    double now = _engine.GetClock().UnscaledTime();
    const World& world = *_sight.GetWorld();
    engine::Vec3 at = _sight.Player()->GetTransform().Position();
    if (_goal == Goal::None) {
        joystick->ClearOverride();
        _lastMovedAt = now;
        return;
    }
    // A sidestep runs its course before the goal is looked at again; otherwise the next frame
    // would turn back into the obstacle.
    if (now < _sidestepUntil) {
        joystick->OverrideDirection(_sidestep);
        return;
    }
    Vector2Int cell = world.GetCoords(at);
    engine::Vec3 target = _goalPoint;
    // Leave goes straight to its point, which may lie in another cell than _goalCell; a route
    // would lead back to the building.
    if (_goal != Goal::Leave && !(cell == _goalCell)) {
        SearchFrom(cell);
        // The stored waypoint holds for one start cell, one goal cell and one search. The path is
        // asked for again only when one of them changes, not on each frame.
        if (!(_waypointFrom == cell) || !(_waypointGoal == _goalCell) || _waypointSearch != _searches) {
            _waypointFrom = cell;
            _waypointGoal = _goalCell;
            _waypointSearch = _searches;
            auto path = _route.PathTo(_goalCell);
            // The goal itself (a locked tile's slot) is pushed into; other cells are crossed at their centre.
            _hasWaypoint = path && !path->empty() && !(path->front() == _goalCell);
            if (_hasWaypoint) _waypoint = path->front();
        }
        if (_hasWaypoint) target = CellCentre(_waypoint);
    }
    float distance = FlatDistance(target, at);
    // Visits to buildings stop at 0.8. Keep this below the 1.0 in WalkInAgainIfIgnored, or a
    // player who has settled would not count as inside and would wait there without stepping out.
    bool settle = (_goal == Goal::Sell || _goal == Goal::Collect || _goal == Goal::Minigame) && distance < 0.8f;
    if (distance < Arrived || settle) {
        // Standing in a shop or storage (or on the point): stay put while it deals with us.
        joystick->OverrideDirection({0, 0});
        _lastMovedAt = now;
        _lastPosition = at;
        // The next frame looks for another bubble without waiting for the replan interval.
        if (_goal == Goal::Pop) _nextReplan = now;
        return;
    }
    // World x and z become the stick's x and y. The division gives length 1 and cannot be by zero,
    // as distances below Arrived have returned above.
    joystick->OverrideDirection({(target.x - at.x) / distance, (target.z - at.z) / distance});

    // Blocked: pushing into a slot is meant to be, anything else gets a sidestep.
    if (FlatDistance(at, _lastPosition) > MovedDistance) {
        _lastPosition = at;
        _lastMovedAt = now;
    } else if (now - _lastMovedAt > MovedWindow && !(_goal == Goal::Buy && NextTo(cell, _goalCell))) {
        engine::Vec2 d{(target.x - at.x) / distance, (target.z - at.z) / distance};
        // A quarter turn that changes sides each time: a direction of (1, 0) becomes (0, 1) on one
        // try and (0, -1) on the next, so if one side is walled off the other gets its turn.
        _sidestep = (++_sidestepTurn % 2) ? engine::Vec2{-d.y, d.x} : engine::Vec2{d.y, -d.x};
        _sidestepUntil = now + SidestepSeconds;
        // The count starts again as the sidestep does, which leaves at least 0.9 seconds of normal
        // steering before another one.
        _lastMovedAt = now;
    }
}

// Folds lands, coins, goods carried and goods collected into one number and takes a change in it
// as progress. Walking alone is not progress, so a bot that wanders without earning is reported
// too. After stuckAfter seconds without a change it warns once, then stays quiet until something
// changes.
void Bot::CheckProgress() {
    double now = _engine.GetClock().UnscaledTime();
    // A hash of the counts: unsigned, so mixing large counts wraps instead of overflowing.
    uint64_t signature = static_cast<uint64_t>(Lands());
    // Multiplying before each addition makes the place of a count matter: 2 lands and 5 coins give
    // 2000011, while 5 lands and 2 coins give 5000017.
    signature = signature * 1000003u + static_cast<uint64_t>(Coins());
    signature = signature * 1000003u + static_cast<uint64_t>(Carried());
    if (const GameData* data = GameData::Existing())
        for (const auto& [kind, amount] : data->resourcesCollected.resources)
            signature = signature * 31u + static_cast<uint64_t>(amount);
    if (signature != _lastSignature) {
        // Saved before _lastProgressAt is overwritten, as the event below reports when the halt
        // began.
        const double stuckSince = _lastProgressAt;
        _lastSignature = signature;
        _lastProgressAt = now;
        if (_saidStuck) {
            Say("moving again: " + _taskText);
            engine::EventLog::Emit("bot", {{"action", "moving"}, {"stuckSince", stuckSince}, {"task", _taskText}});
        }
        _saidStuck = false;
        return;
    }
    if (_saidStuck || now - _lastProgressAt < _settings.stuckAfter) return;
    _saidStuck = true;
    std::string why = _taskText;
    const PlayerController* player = _sight.Player();
    const World* world = _sight.GetWorld();
    if (_goal != Goal::None && player) {
        why += "; standing at " + CellText(world ? world->GetCoords(player->GetTransform().Position()) : Vector2Int{});
        if (_goal == Goal::Buy) why += ", pushing into the slot without paying";
    }
    std::string line = "no progress for " + std::to_string(static_cast<int>(now - _lastProgressAt)) + " s: " + why;
    Say(line);
    engine::Console::Warning("Bot: " + line);
    engine::EventLog::Emit("bot", {{"action", "stuck"}, {"stuckSince", _lastProgressAt}, {"task", why}});
}
