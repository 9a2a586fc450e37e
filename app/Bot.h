#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/BotIsland.h"
#include "app/BotMinigame.h"
#include "app/BotOffers.h"
#include "app/BotPersona.h"
#include "app/BotRoute.h"
#include "app/BotSight.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/data/Vector2Int.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine
class FidgetShop;
class FidgetStorage;
class IslandTile;
class Minigame;
class PopItPanelController;

// Plays the world as a sensible player would, with only what a player has: the on-screen
// joystick's direction, taps on buttons and a finger on the screen. It reads the game to decide,
// as a person reads the screen: pops the nearest panel, sells what it carries, pays into the
// cheapest slot it can reach and afford, plays the minigames when they are ready, empties storages
// and buys helper and capacity upgrades there. Acts between frames. Every simulated minute it
// reports a progress line; when nothing has moved for a while it says what it was trying and why
// that went nowhere. The same counts go to the event stream as "bot" events, also when the app
// goes to the background and when it quits, for tools that read a run instead of watching it.
class Bot {
public:
    using Print = std::function<void(const std::string&)>;

    struct Settings {
        double progressInterval = 60;  // simulated seconds between progress lines
        double stuckAfter = 60;        // simulated seconds without progress before it says so
        double replanInterval = 0.25;
        int sellAt = 40;               // goods carried before it goes to sell with panels still left
        BotPersona persona;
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
    enum class Goal { None, Pop, Sell, Leave, Collect, Buy, Minigame, Play, Portal, Pickup };

    void Tick();
    void CloseHouseAd();
    bool FindGame();
    void Replan();
    void SearchFrom(Vector2Int cell);
    bool PlanUpgrades();
    bool PlanSell(int carried);
    bool PlanCollect(bool onlyForUpgrades);
    bool PlanBuy(bool partial);
    bool PlanPop();
    bool PlanMinigame();
    // A portal or a pickup that just appeared: worth turning back for.
    bool PlanPortal();
    bool PlanPickup();
    void PlayIsland();
    void PlayMinigame();
    // A building deals with a player walking in: inside it for a while with nothing going on, the
    // bot steps out to `outside` and walks in again.
    void WalkInAgainIfIgnored(const engine::Component& building, bool dealing, engine::Vec3 outside,
                              const std::string& what);
    void Steer();
    void CheckProgress();
    // A "bot" event with the counts of the progress line.
    void EmitProgress(const char* action) const;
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
    engine::EventKey _pauseKey;
    engine::EventKey _quitKey;

    BotSight _sight;
    BotOffers _offers;
    BotIsland _island;
    bool _onIsland = false;
    bool _consentAsked = false;
    bool _found = false;
    BotRoute _route;
    // The route is searched again when the player changes cell or a land opens.
    uint64_t _routeVersion = UINT64_MAX;
    uint64_t _searches = 0;
    // The next cell to cross towards the goal, for the route and cells it was worked out for.
    Vector2Int _waypoint;
    bool _hasWaypoint = false;
    Vector2Int _waypointFrom, _waypointGoal;
    uint64_t _waypointSearch = UINT64_MAX;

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

    // The minigame being played and what its reward was in the pockets when it began.
    BotMinigame _play;
    engine::Ref<Minigame> _minigame;
    Vector2Int _minigameCell;
    int _rewardBefore = 0;
    // A minigame left without a win rests this long before another try (never, for a kind the
    // bot cannot play).
    std::map<int, double> _minigameRestUntil;

    // Walking in again: the building it is for, since when nothing went on inside, and until
    // when the bot stays out.
    const engine::Component* _walkInAgainOf = nullptr;
    double _idleInsideSince = 0;
    double _stayOutUntil = 0;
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
