/*
 * Defines the payloads that travel on the event bus and how each is described as JSON. Player and
 * land events carry a single value and have a static helper that broadcasts it; Upgrade and
 * TutorialCompleted are built by the sender with their values.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/Json.h"
#include "game/tl/GameEvent.h"

class IslandTile;

// The kind of building the player enters or leaves.
enum class ObjectType : int32_t { Shop = 0, Storage = 1, Minigame = 2, GiantPopIt = 3 };

// Returns a string literal, which the caller must not free; it is "Unknown" for a value outside
// the enum.
const char* ObjectTypeName(ObjectType type);

// The game's events on the bus. The helpers broadcast a pooled instance: handlers must not keep
// the event after they return.
namespace GameEvents {

class PlayerEnter : public Orvane::TL::GameEvent {
public:
    // Must be spelled out, since the constructor below suppresses the implicit one and the pool is
    // asked for an instance without arguments.
    PlayerEnter() = default;
    explicit PlayerEnter(ObjectType type_) : type(type_) {}
    ObjectType type = ObjectType::Shop;
    static void BroadcastEvent(ObjectType type);
    engine::Json EventFields() const override;
};

class PlayerExit : public Orvane::TL::GameEvent {
public:
    PlayerExit() = default;
    explicit PlayerExit(ObjectType type_) : type(type_) {}
    ObjectType type = ObjectType::Shop;
    static void BroadcastEvent(ObjectType type);
    engine::Json EventFields() const override;
};

class PlayerEnterTile : public Orvane::TL::GameEvent {
public:
    // Not owned by the event. Null is allowed: EventFields then reports a null tile.
    IslandTile* tile = nullptr;
    static void BroadcastEvent(IslandTile* tile);
    engine::Json EventFields() const override;
};

class PlayerExitTile : public Orvane::TL::GameEvent {
public:
    IslandTile* tile = nullptr;
    static void BroadcastEvent(IslandTile* tile);
    engine::Json EventFields() const override;
};

// IslandTile broadcasts this after a purchase, not when saved state opens a tile during FetchData.
class LandUnlocked : public Orvane::TL::GameEvent {
public:
    IslandTile* tile = nullptr;
    static void BroadcastEvent(IslandTile* tile);
    engine::Json EventFields() const override;
};

class Upgrade : public Orvane::TL::GameEvent {
public:
    // Takes the strings by value and moves them in, so the event owns its text.
    Upgrade(std::string name_, std::string currency_, int cost_)
        : name(std::move(name_)), currency(std::move(currency_)), cost(cost_) {}
    std::string name;
    std::string currency;  // "coins" or "ad"
    int cost = 0;
    engine::Json EventFields() const override;
};

class TutorialCompleted : public Orvane::TL::GameEvent {
public:
    TutorialCompleted(std::string step_, int stepIdx_) : step(std::move(step_)), stepIdx(stepIdx_) {}
    std::string step;
    int stepIdx = 0;
    engine::Json EventFields() const override;
};

}  // namespace GameEvents
