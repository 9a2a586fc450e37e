/*
 * Checks three helpers that are addressed by type: a singleton component that is found or created
 * on demand, an event broadcaster, and a pool of plain objects. All are reached through static
 * calls, so the broadcaster and pool tests reset the game statics before and after themselves,
 * while the singleton test builds a whole test game because its instance lives in a scene. In the
 * first broadcaster test the handlers write into one shared log, so a single comparison checks
 * both who was called and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scenes.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "game/tl/Singleton.h"
#include "tests/game/GameTestSupport.h"

using Orvane::TL::EventBroadcaster;
using Orvane::TL::GameEvent;
using Orvane::TL::ObjectPoolNonMB;

namespace {

class Registry : public Orvane::TL::Singleton<Registry> {
public:
    ENGINE_COMPONENT(Registry)
    int value = 0;
};

struct Ping : GameEvent {
    int n = 0;
};
// Converts to const Ping&, so it would reach Ping's handlers if dispatch looked at base classes.
// That makes it the probe for dispatch by exact type.
struct LoudPing : Ping {};

struct Listener {
    std::vector<std::string>* log;
    void OnPing(const Ping& p) { log->push_back("member " + std::to_string(p.n)); }
};

// A free function cannot capture, so FreePing finds the test's log through this pointer. It has to
// be set before a Ping reaches FreePing, and it points at a local of the test, so it is valid only
// while that test runs.
std::vector<std::string>* freeLog = nullptr;
void FreePing(const Ping& p) { freeLog->push_back("free " + std::to_string(p.n)); }

}  // namespace

TEST(Singleton, FindsThePlacedInstanceElseMakesAPersistentOne) {
    gametest::TestGame game;
    engine::Scenes& scenes = game.Engine().GetScenes();
    auto& placed = scenes.Create("Placed").AddComponent<Registry>();
    EXPECT_EQ(&Registry::Instance(), &placed);

    scenes.Destroy(placed.Owner());
    // The check comes after a full step, so the test asks that the instance is forgotten once the
    // frame has run, not at the moment of Destroy.
    game.Engine().Step();
    EXPECT_EQ(Registry::Existing(), nullptr) << "a destroyed instance is forgotten";
    Registry& made = Registry::Instance();
    EXPECT_EQ(made.Owner().name, "Registry (Singleton)");
    EXPECT_NE(made.Owner().GetScene().Name(), scenes.ActiveScene().Name()) << "it survives scene loads";
    EXPECT_EQ(&Registry::Instance(), &made);
}

TEST(EventBroadcaster, CallsTheHandlersOfExactlyTheTypeInSubscriptionOrder) {
    gametest::ResetGameStatics();
    std::vector<std::string> log;
    freeLog = &log;
    Listener listener{&log};
    EventBroadcaster::Broadcast(Ping{});  // nobody listens: nothing happens
    EventBroadcaster::Subscribe<Ping>(&listener, &Listener::OnPing);
    EventBroadcaster::Subscribe<Ping>(&FreePing);
    // Member and free handlers can be removed by naming the same function again. A lambda has no
    // such name, so the returned key is kept for its removal.
    auto key = EventBroadcaster::Subscribe<Ping>([&](const Ping& p) { log.push_back("lambda " + std::to_string(p.n)); });
    EventBroadcaster::Subscribe<LoudPing>([&](const LoudPing&) { log.push_back("loud"); });

    Ping ping;
    ping.n = 1;
    EventBroadcaster::Broadcast(ping);
    LoudPing loud;
    loud.n = 2;
    EventBroadcaster::Broadcast(loud);  // only its own type's handlers
    EXPECT_EQ(log, (std::vector<std::string>{"member 1", "free 1", "lambda 1", "loud"}));

    log.clear();
    EXPECT_TRUE(EventBroadcaster::Unsubscribe<Ping>(&listener, &Listener::OnPing));
    EXPECT_TRUE(EventBroadcaster::Unsubscribe<Ping>(&FreePing));
    EXPECT_TRUE(EventBroadcaster::Unsubscribe<Ping>(key));
    EXPECT_FALSE(EventBroadcaster::Unsubscribe<Ping>(key));
    EventBroadcaster::Broadcast(ping);
    EXPECT_TRUE(log.empty());
    gametest::ResetGameStatics();
}

TEST(EventBroadcaster, AHandlerMayUnsubscribeItselfWhileCalled) {
    gametest::ResetGameStatics();
    int calls = 0;
    // The key is known only once Subscribe returns, yet the handler that needs it must exist
    // before that. Capturing a shared pointer by value lets the handler read the key that is
    // assigned afterwards.
    auto key = std::make_shared<engine::EventKey>();
    *key = EventBroadcaster::Subscribe<Ping>([&calls, key](const Ping&) {
        ++calls;
        EventBroadcaster::Unsubscribe<Ping>(*key);
    });
    EventBroadcaster::Broadcast(Ping{});
    EventBroadcaster::Broadcast(Ping{});
    EXPECT_EQ(calls, 1);
    gametest::ResetGameStatics();
}

TEST(ObjectPoolNonMB, ReusesRecycledInstancesInQueueOrder) {
    gametest::ResetGameStatics();
    int made = 0;
    auto make = [&] {
        ++made;
        return std::make_unique<Ping>();
    };
    auto a = ObjectPoolNonMB::Get<Ping>(make);
    auto b = ObjectPoolNonMB::Get<Ping>(make);
    Ping* first = a.get();
    Ping* second = b.get();
    ObjectPoolNonMB::Recycle(std::move(a));
    ObjectPoolNonMB::Recycle(std::move(b));
    EXPECT_EQ(ObjectPoolNonMB::IdleCount<Ping>(), 2u);
    // The pool is first in, first out: a went in before b, so its instance comes back first. Both
    // calls are served from the pool, so made stays at 2.
    EXPECT_EQ(ObjectPoolNonMB::Get<Ping>(make).get(), first);
    EXPECT_EQ(ObjectPoolNonMB::Get<Ping>(make).get(), second);
    EXPECT_EQ(made, 2) << "an empty pool asks the generator";
    EXPECT_EQ(ObjectPoolNonMB::IdleCount<LoudPing>(), 0u) << "pools are per type";
    gametest::ResetGameStatics();
}
