/*
 * Steers a helper by answering GetInput with a flat direction towards the current node of a
 * looping trip. RecalculatePath builds that trip, FindNextNode advances through it, and the two
 * pop indices split it into the way out, the popping and the way back. A full storage halts the
 * walk through Wait until the storage's event calls OnResourcesTaken. Activate has to come first,
 * since without it GetInput returns no movement.
 */
#include "game/play/NPCInput.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/SceneObject.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/HelperDatabase.h"
#include "game/play/FidgetStorage.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItGroup.h"
#include "game/play/PopItPanelController.h"
#include "game/world/WorldPathFinder.h"

namespace {

// Outlives every caller, so Trip can return a reference even when there is no route.
const std::vector<engine::Vec3> NoTrip;

// Heights are zeroed on the by-value copies, so a node above or below the helper can still count
// as reached.
float PlanarDistance(engine::Vec3 a, engine::Vec3 b) {
    a.y = b.y = 0;
    return engine::Vec3::Distance(a, b);
}

}  // namespace


const std::vector<engine::Vec3>& NPCInput::Trip() const { return *_currentPath ? **_currentPath : NoTrip; }

void NPCInput::Activate(FidgetStorage& storage, PopItGroup* targetPopItGroup, int level) {
    Owner().SetActive(true);
    _isActivated = true;
    _pathFinder = GetComponentInParent<WorldPathFinder>(true);
    _targetPopItGroup = targetPopItGroup;
    // Activating again with the same storage keeps the subscription. For a different one,
    // StopListening must run before the reference changes, because the key has to be removed from
    // the old storage.
    if (_linkedStorage->Get() != &storage) {
        StopListening();
        _linkedStorage = storage;
        _takenKey = storage.OnResourcesTaken.Add(this, &NPCInput::OnResourcesTaken);
        _listening = true;
    }
    SetLevel(level);
    // If the group is not activated yet, GetInput keeps trying until a route is found.
    if (_targetPopItGroup && _targetPopItGroup->IsActivated()) RecalculatePath();
}

void NPCInput::StopListening() {
    if (!_listening) return;
    if (FidgetStorage* storage = _linkedStorage->Get()) storage->OnResourcesTaken.Remove(_takenKey);
    _listening = false;
}

void NPCInput::OnDestroy() { StopListening(); }

void NPCInput::SetLevel(int level) {
    _level = level;
    auto* helpers = DatabaseCenter::Get<HelperDatabase>();
    PlayerController* controller = playerController.Get();
    if (!helpers || !controller) return;
    // SetMoveSpeed takes the product as a percentage of the helper's initial speed: 80 * 1.5 = 120
    // gives 1.2 times that speed. A product of 0 switches the helper's object off.
    controller->SetMoveSpeed(helpers->GetDefaultSpeed() * helpers->GetSpeedPercentage(level));
}

engine::Vec3 NPCInput::GetInput() {
    if (!_isActivated) return {};
    if (!_currentPath) {
        if (_targetPopItGroup && _targetPopItGroup->IsActivated()) RecalculatePath();
        return {};
    }
    const engine::Vec3 position = GetTransform().Position();
    if (PlanarDistance(position, (**_currentPath)[static_cast<size_t>(_nodeIndex)]) < NodeReachDistance) FindNextNode();
    // Tested after FindNextNode, which may just have begun a wait.
    if (_isPending) return {};
    // The node is read again because FindNextNode may have moved the index or replaced the whole
    // trip.
    engine::Vec3 direction = (**_currentPath)[static_cast<size_t>(_nodeIndex)] - position;
    direction.y = 0;
    return direction.Normalized();
}

// A failed search returns false and leaves the old trip and index untouched, so a helper that
// already has a trip can walk it again.
bool NPCInput::RecalculatePath() {
    if (!_targetPopItGroup) return false;
    const double now = engine::Time::TimeSinceStart();
    if (now < _nextRouteSearch) return false;
    const engine::Vec3 position = GetTransform().Position();
    const PopItPanelController* panel = _targetPopItGroup->GetClosestActivePopIt(position);
    WorldPathFinder* pathFinder = _pathFinder->Get();
    const engine::SceneObject* start = startingPoint.Get();
    if (!panel || !pathFinder) return false;
    const engine::Vec3 from = start ? start->GetTransform().Position() : position;
    std::optional<std::vector<engine::Vec3>> way = pathFinder->CalculatePath(from, panel->GetTransform().Position());
    if (!way || way->empty()) {
        // No way there yet: stand still and look again a little later.
        _nextRouteSearch = now + std::max(0.0f, routeRetryDelay);
        return false;
    }
    const std::vector<engine::Vec3>& a = *way;
    std::vector<engine::Vec3> b = _targetPopItGroup->GetPopPathFrom(a.back());
    // With 4 nodes in a and 6 in b, popping covers indices 4 to 9, the way back 10 to 13, and the
    // closing position is 14. If b is empty the end (3) falls below the start (4), so no index
    // counts as popping.
    _popPathStartIndex = static_cast<int>(a.size());
    _popPathEndIndex = static_cast<int>(a.size() + b.size()) - 1;
    std::vector<engine::Vec3> trip;
    trip.reserve(a.size() * 2 + b.size() + 1);
    trip.insert(trip.end(), a.begin(), a.end());
    trip.insert(trip.end(), b.begin(), b.end());
    trip.insert(trip.end(), a.rbegin(), a.rend());
    trip.push_back(position);
    _currentPath = std::move(trip);
    // The index is kept, not reset, and clamped so that it stays valid in a shorter trip.
    _nodeIndex = std::min(*_nodeIndex, static_cast<int>((*_currentPath)->size()) - 1);
    return true;
}

void NPCInput::FindNextNode() {
    const int length = static_cast<int>((*_currentPath)->size());
    FidgetStorage* storage = _linkedStorage->Get();
    // Applies on the way back but not at the last node. Returning before the index advances means
    // the same node is tested again after a wait, so a storage that is still full starts another
    // one.
    if (_popPathEndIndex < _nodeIndex && _nodeIndex < length - 1 && storage && storage->IsFull()) {
        Wait();
        return;
    }
    if (_popPathStartIndex <= _nodeIndex && _nodeIndex <= _popPathEndIndex && _targetPopItGroup &&
        _targetPopItGroup->IsClear())
        _nodeIndex = _popPathEndIndex;
    // After the jump above, this step lands on the first node of the way back: from 5 to 9, then
    // 10. Wrapping to 0 asks for a fresh route, since the closest active panel may have changed.
    _nodeIndex = (_nodeIndex + 1) % length;
    if (_nodeIndex == 0) RecalculatePath();
}

void NPCInput::Wait() {
    if (_isPending) return;
    _isPending = true;
    if (PlayerController* controller = playerController.Get()) controller->SetPending(true);
    if (engine::SceneObject* message = messageObject.Get()) message->SetActive(true);
}

void NPCInput::OnResourcesTaken() {
    if (!_isPending) return;
    _isPending = false;
    if (PlayerController* controller = playerController.Get()) controller->SetPending(false);
    if (engine::SceneObject* message = messageObject.Get()) message->SetActive(false);
}

const char* NPCInput::StateName() const {
    if (!_isActivated || !Owner().ActiveInHierarchy()) return "inactive";
    if (!_currentPath) return "idle";
    if (_isPending) return "waiting";
    if (_nodeIndex < _popPathStartIndex) return "out";
    if (_nodeIndex <= _popPathEndIndex) return "popping";
    return "back";
}
