#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class GiantPopItIsland;
class PlayerController;

// Plays a giant pop-it stage as a person would: still through the countdown, then up and down the
// panel in lanes as wide as the roller, then after any bubble left over.
class BotIsland {
public:
    // The island the player is on, if a stage runs there; the joystick direction for this frame.
    bool Frame(const PlayerController& player, const std::vector<engine::Ref<GiantPopItIsland>>& islands,
               engine::Vec2& direction);
    const std::string& Task() const { return _task; }
    // The island a stage runs on (the last one the bot played), or null.
    const GiantPopItIsland* Current() const;

    // Within this of a lane's point counts as there (units).
    static constexpr float Arrived = 0.6f;

private:
    void PlanLanes(const GiantPopItIsland& island, float rollWidth);

    engine::Ref<GiantPopItIsland> _island;
    std::vector<engine::Vec3> _lanes;  // world points, walked in order
    size_t _next = 0;
    std::string _task;
};
