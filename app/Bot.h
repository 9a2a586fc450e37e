#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "app/BotRoute.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/data/Vector2Int.h"

namespace engine {
class Engine;
}
class FidgetShop;
class FidgetStorage;
class IslandTile;
class PlayerController;
class PopItPanelController;
class World;

// Plays the world as a sensible player would, with only what a player has: the on-screen
// joystick's direction and taps on buttons. It reads the game to decide, as a person reads the
// screen: pops the nearest panel, sells what it carries, pays into the cheapest slot it can reach
// and afford, empties storages and buys helper and capacity upgrades there. Acts between frames.
// Every simulated minute it reports a progress line; when nothing has moved for a while it says
// what it was trying and why that went nowhere.
class Bot {
public:
    using Print = std::function<void(const std::string&)>;

    struct Settings {
        double progressInterval = 60;  // simulated seconds between progress lines
        double stuckAfter = 60;        // simulated seconds without progress before it says so
        double replanInterval = 0.25;
        int sellAt = 40;               // goods carried before it goes to sell with panels still left
    };

    // acceptConsent: a person's tap on the privacy popup; called once, before the game is up.
    Bot(engine::Engine& engine, Print print, std::function<void()> acceptConsent, Settings settings);
    Bot(engine::Engine& engine, Print print, std::function<void()> acceptConsent)
        : Bot(engine, std::move(print), std::move(acceptConsent), Settings{}) {}
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // The progress line as it would be printed now.
    std::string ProgressLine() const;
    const std::string& Task() const { return _taskText; }

private:
    enum class Goal { None, Pop, Sell, Leave, Collect, Buy };

    void Tick();
    bool FindGame();
    void Replan();
    bool PlanUpgrades();
    bool PlanSell(int carried);
    bool PlanCollect(bool onlyForUpgrades);
    bool PlanBuy(bool partial);
    bool PlanPop();
    void Steer();
    void CheckProgress();
    void Say(const std::string& line);
    void SayOnce(const std::string& line);

    int Coins() const;
    int Lands() const;
    int Carried() const;
    bool Walkable(Vector2Int cell) const;
    engine::Vec3 CellCentre(Vector2Int cell) const;

    engine::Engine& _engine;
    Print _print;
    std::function<void()> _acceptConsent;
    Settings _settings;
    engine::EventKey _frameKey;

    engine::Ref<PlayerController> _player;
    engine::Ref<World> _world;
    bool _consentAsked = false;
    BotRoute _route;

    Goal _goal = Goal::None;
    std::string _taskText = "waiting for the world to load";
    std::string _idleReason;
    Vector2Int _goalCell;
    engine::Vec3 _goalPoint;
    engine::Ref<PopItPanelController> _panel;
    engine::Ref<FidgetStorage> _storage;
    engine::Ref<IslandTile> _slotTile;
    // The cheapest upgrade price each storage showed when last visited: visited again once
    // coins reach it.
    std::set<int> _storagesSeen;
    int _cheapestUpgradeSeen = -1;
    int _coinsAtLastUpgradeLook = -1;

    // A shop only buys from a player walking in.
    double _idleInShopSince = 0;
    double _leaveShopUntil = 0;
    double _nextReplan = 0;
    double _nextProgress = 0;
    // Progress: anything a player would notice changing.
    uint64_t _lastSignature = 0;
    double _lastProgressAt = 0;
    bool _saidStuck = false;
    // Unsticking: when steering went nowhere, a sidestep for a moment.
    engine::Vec3 _lastPosition;
    double _lastMovedAt = 0;
    double _sidestepUntil = 0;
    engine::Vec2 _sidestep;
    uint32_t _sidestepTurn = 0;
    std::set<std::string> _saidOnce;
};
