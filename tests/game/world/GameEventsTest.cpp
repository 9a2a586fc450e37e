/*
 * Broadcasts game events and watches them from two sides: typed handlers subscribed through
 * EventBroadcaster, and the JSON lines that EventLog emits whether or not anyone subscribed.
 * Together the tests fix the fields of those lines, the reuse of pooled event objects, and the
 * order and exact type matching of handlers.
 */
#include <gtest/gtest.h>

#include "engine/EventLog.h"
#include "game/world/GameEvents.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;
using Orvane::TL::EventBroadcaster;

TEST_F(WorldTest, BroadcastingWithoutSubscribersDoesNothingButReachesTheEventStream) {
    std::vector<engine::Json> lines;
    engine::EventKey key = engine::EventLog::Emitted().Add([&](const engine::Json& line) { lines.push_back(line); });
    GameEvents::PlayerEnter::BroadcastEvent(ObjectType::Shop);
    EventBroadcaster::Broadcast(GameEvents::Upgrade("capacity", "coins", 100));
    EventBroadcaster::Broadcast(GameEvents::TutorialCompleted("tuto_01_shop", 0));
    GameEvents::LandUnlocked::BroadcastEvent(nullptr);
    // The listener writes to a local vector, so it has to be removed before that vector goes out
    // of scope.
    engine::EventLog::Emitted().Remove(key);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["type"], "PlayerEnter");
    EXPECT_EQ(lines[0]["objectType"], "Shop");
    EXPECT_EQ(lines[1]["type"], "Upgrade");
    EXPECT_EQ(lines[1]["name"], "capacity");
    EXPECT_EQ(lines[1]["currency"], "coins");
    EXPECT_EQ(lines[1]["cost"], 100);
    EXPECT_EQ(lines[2]["step"], "tuto_01_shop");
    EXPECT_EQ(lines[2]["stepIdx"], 0);
    EXPECT_EQ(lines[3]["type"], "LandUnlocked");
    // A land event without a tile still produces a line, with tile present as null.
    EXPECT_TRUE(lines[3]["tile"].is_null());
}

TEST_F(WorldTest, PooledEventsAreReusedAndCarryTheirTile) {
    Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType), "", "1 2");
    MakeWorld();
    Generate();
    std::vector<const GameEvents::PlayerExitTile*> seen;
    std::vector<int> tiles;
    std::vector<engine::Json> lines;
    engine::EventKey key = engine::EventLog::Emitted().Add([&](const engine::Json& line) { lines.push_back(line); });
    // The id is copied while the handler runs because the event object is reused afterwards: both
    // stored pointers end up equal, while the copied ids remain 1 and 2. A handler must not keep
    // the event itself for later use.
    EventBroadcaster::Subscribe<GameEvents::PlayerExitTile>([&](const GameEvents::PlayerExitTile& e) {
        seen.push_back(&e);
        tiles.push_back(e.tile->id);
    });
    GameEvents::PlayerExitTile::BroadcastEvent(&Tile(1));
    GameEvents::PlayerExitTile::BroadcastEvent(&Tile(2));
    engine::EventLog::Emitted().Remove(key);
    EXPECT_EQ(tiles, (std::vector<int>{1, 2}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << "one instance, back in the pool between broadcasts";
    EXPECT_EQ(Orvane::TL::ObjectPoolNonMB::IdleCount<GameEvents::PlayerExitTile>(), 1u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["tile"], 2);
    EXPECT_EQ(lines[1]["x"], 6);
}

TEST_F(WorldTest, HandlersRunInSubscriptionOrderForTheExactTypeOnly) {
    std::vector<std::string> calls;
    EventBroadcaster::Subscribe<GameEvents::PlayerEnter>([&](const GameEvents::PlayerEnter&) { calls.push_back("a"); });
    EventBroadcaster::Subscribe<GameEvents::PlayerEnter>([&](const GameEvents::PlayerEnter&) { calls.push_back("b"); });
    // Subscribing to the base type does not catch derived events, so "base" must not appear in the
    // calls. PlayerExit has no handler here and adds nothing either.
    EventBroadcaster::Subscribe<Orvane::TL::GameEvent>([&](const Orvane::TL::GameEvent&) { calls.push_back("base"); });
    GameEvents::PlayerEnter::BroadcastEvent(ObjectType::Storage);
    GameEvents::PlayerExit::BroadcastEvent(ObjectType::Storage);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}
