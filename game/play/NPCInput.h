#pragma once
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/play/IInputHandler.h"

class FidgetStorage;
class PlayerController;
class PopItGroup;
class WorldPathFinder;

// A storage helper's input: once hired it walks from the storage's starting point to its group's
// panels, over every node of every unlocked panel (popping what it passes), back the same way
// into the storage, where it unloads, and starts again. On the way back it stops and shows its
// message while the storage is full, until the player empties it.
class NPCInput : public engine::Component, public IInputHandler {
public:
    ENGINE_COMPONENT(NPCInput)
    // Closer than this to a node counts as being there.
    static constexpr float NodeReachDistance = 0.5f;

    NPCInput() = default;

    engine::Ref<engine::SceneObject> startingPoint;
    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::SceneObject> messageObject;
    // After a route search found no way, the next search waits this long (seconds).
    float routeRetryDelay = 1;

    void Activate(FidgetStorage& storage, PopItGroup* targetPopItGroup, int level);
    // The speed of that level, as a share of the editor speed.
    void SetLevel(int level);
    engine::Vec3 GetInput() override;

    bool IsActivated() const { return _isActivated; }
    bool IsPending() const { return _isPending; }
    int Level() const { return _level; }
    bool HasTrip() const { return _currentPath->has_value(); }
    const std::vector<engine::Vec3>& Trip() const;
    int NodeIndex() const { return _nodeIndex; }
    int PopPathStartIndex() const { return _popPathStartIndex; }
    int PopPathEndIndex() const { return _popPathEndIndex; }
    // "inactive", "idle" (no trip), "out", "popping", "back", "waiting".
    const char* StateName() const;

protected:
    void OnDestroy() override;

private:
    bool RecalculatePath();
    void FindNextNode();
    void Wait();
    void OnResourcesTaken();
    void StopListening();

    engine::Transient<engine::Ref<WorldPathFinder>> _pathFinder;
    engine::Transient<PopItGroup*> _targetPopItGroup = nullptr;
    engine::Transient<engine::Ref<FidgetStorage>> _linkedStorage;
    engine::Transient<std::optional<std::vector<engine::Vec3>>> _currentPath;
    engine::Transient<int> _nodeIndex = 0;
    engine::Transient<int> _popPathStartIndex = 0;
    engine::Transient<int> _popPathEndIndex = 0;
    engine::Transient<bool> _isActivated = false;
    engine::Transient<bool> _isPending = false;
    engine::Transient<int> _level = 0;
    engine::Transient<double> _nextRouteSearch = 0;  // game time before which no route search runs
    engine::Transient<engine::EventKey> _takenKey;
    engine::Transient<bool> _listening = false;
};
