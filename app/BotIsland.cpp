/*
 * Steers the player over the panel of a running giant island stage, one joystick direction per
 * call. Frame looks for an island near the player whose stage is not idle, and when that island
 * changes, PlanLanes turns the bubble positions into a zigzag of waypoints. While the stage is
 * played, _next moves along those waypoints; after the last one the target is the nearest unpopped
 * bubble. Countdown and finished stages give a zero direction but still return true, which tells
 * the caller that standing still is intended.
 */
#include "app/BotIsland.h"

#include <algorithm>
#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/Format.h"
#include "engine/SceneObject.h"
#include "game/play/GiantPopItIsland.h"
#include "game/play/GiantPopItPanelController.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItController.h"
#include "game/play/SuperPowerController.h"

namespace {

// Past a bubble, so the roller runs through it.
constexpr float Overshoot = 0.8f;

float FlatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// With no panel or no bubbles the list stays empty, and Frame goes straight to its search for the
// nearest bubble.
void BotIsland::PlanLanes(const GiantPopItIsland& island, float rollWidth) {
    _lanes.clear();
    _next = 0;
    const GiantPopItPanelController* panel = island.giantPopIt.Get();
    if (!panel || panel->PopIts().empty()) return;
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const PopItController* bubble : panel->PopIts()) {
        const engine::Vec3 p = bubble->GetTransform().Position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // Lanes a little narrower than the roller, so neighbouring lanes overlap.
    const float width = std::max(0.5f, rollWidth * 0.9f);
    // Rounding up after adding 0.999 counts one lane more than the gaps needed. A roller of 2.6
    // gives a width of 2.34; bubbles spanning 10 units then give ceil(5.27) = 6 lanes, 2 units
    // apart.
    const int lanes = std::max(1, static_cast<int>(std::ceil((maxX - minX) / width + 0.999f)));
    const float step = lanes > 1 ? (maxX - minX) / static_cast<float>(lanes - 1) : 0;
    for (int i = 0; i < lanes; ++i) {
        const float x = lanes > 1 ? minX + step * static_cast<float>(i) : (minX + maxX) * 0.5f;
        // Alternate lanes run in opposite directions, so the next one starts at the end where the
        // last stopped.
        const bool up = i % 2 == 0;
        _lanes.push_back({x, 0, up ? minZ - 1 : maxZ + 1});
        _lanes.push_back({x, 0, up ? maxZ + 1 : minZ - 1});
    }
}

bool BotIsland::Frame(const PlayerController& player, const std::vector<engine::Ref<GiantPopItIsland>>& islands,
                      engine::Vec2& direction) {
    direction = {};
    const engine::Vec3 at = player.GetTransform().Position();
    GiantPopItIsland* on = nullptr;
    for (const engine::Ref<GiantPopItIsland>& ref : islands) {
        GiantPopItIsland* island = ref.Get();
        if (!island || island->GetStage() == GiantPopItIsland::Stage::Idle) continue;
        // With several running stages in reach, the last in the list wins.
        if (FlatDistance(island->GetTransform().Position(), at) < 20) on = island;
    }
    if (!on) {
        _island = engine::Ref<GiantPopItIsland>();
        return false;
    }
    // Planned once per island, so _next keeps its place between frames. Losing the island above
    // clears the ref, which forces a fresh plan on return.
    if (_island.Get() != on) {
        _island = engine::Ref<GiantPopItIsland>(on);
        float roll = 2.6f;
        if (const auto* power = player.GetComponent<SuperPowerController>())
            if (const engine::BoxCollider* collider = power->rollCollider.Get()) roll = collider->size.Get().x;
        PlanLanes(*on, roll);
    }
    const GiantPopItPanelController* panel = on->giantPopIt.Get();
    const std::string count = panel ? engine::Format("{0}/{1}", panel->GetPoppedCount(), panel->GetPopItCount()) : "";
    switch (on->GetStage()) {
        case GiantPopItIsland::Stage::Countdown:
            _task = "waiting for the countdown on giant island " + std::to_string(on->islandIndex);
            return true;
        case GiantPopItIsland::Stage::Cleared:
        case GiantPopItIsland::Stage::Failed:
            _task = "waiting to go back from giant island " + std::to_string(on->islandIndex) + " (" + count + ")";
            return true;
        default:
            break;
    }
    _task = "popping giant island " + std::to_string(on->islandIndex) + " (" + count + ")";
    while (_next < _lanes.size() && FlatDistance(_lanes[_next], at) < Arrived) ++_next;
    engine::Vec3 target;
    if (_next < _lanes.size()) {
        target = _lanes[_next];
    } else {
        // The lanes are walked: the nearest bubble still there.
        const PopItController* nearest = nullptr;
        float best = 1e30f;
        if (panel)
            for (const PopItController* bubble : panel->PopIts()) {
                if (bubble->popped) continue;
                const float d = FlatDistance(bubble->GetTransform().Position(), at);
                if (d < best) best = d, nearest = bubble;
            }
        // Nothing left to pop: stand still until the stage changes.
        if (!nearest) return true;
        const engine::Vec3 p = nearest->GetTransform().Position();
        const engine::Vec3 toward{p.x - at.x, 0, p.z - at.z};
        const float length = toward.Length();
        // From x 0 to a bubble at x 4 the target is x 4.8. The length check avoids dividing by
        // zero when standing on the bubble.
        target = length > 1e-3f ? p + toward * (Overshoot / length) : p;
    }
    const float d = FlatDistance(target, at);
    if (d > 1e-3f) direction = {(target.x - at.x) / d, (target.z - at.z) / d};
    return true;
}

const GiantPopItIsland* BotIsland::Current() const { return _island.Get(); }
