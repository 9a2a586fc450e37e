#pragma once
#include <climits>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/data/Vector2Int.h"
#include "game/play/IInventoryHolder.h"
#include "game/play/Inventory.h"

namespace engine {
class Animator;
class IkSolver;
class Rigidbody;
}  // namespace engine
class IInputHandler;
class IslandTile;
class UIController;
class World;

// Moves a walking character, the player's or a helper's: the direction of the IInputHandler on
// the same object turns and moves its body every physics step. It drives the animations, tells
// the world when the player crosses onto another tile, and carries the character's resources.
// The character is the player's exactly when its object is tagged "Player".
class PlayerController : public engine::Component, public IInventoryHolder {
public:
    ENGINE_COMPONENT(PlayerController)
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* SnapshotSection = "player";
    // A standing character starts to walk only with an input at least this long.
    static constexpr float StartMoveThreshold = 0.1f;

    PlayerController() = default;

    bool canMove = true;
    // In a portal or bonus dialog (canMove is cleared for that time too).
    bool isInteracting = false;
    engine::Ref<World> world;
    // From tile, to tile.
    engine::Event<IslandTile*, IslandTile*> OnTileMovedAction;
    float moveSpeed = 0;  // units per second
    float moveSpeedMultiplier = 1;
    float rotateSpeed = 0;  // degrees per second, helpers only
    float pushProgress = 0;
    engine::Ref<engine::Animator> animator;        // "Speed", "Fidget", "Playing"
    engine::Ref<engine::Animator> popperAnimator;  // "Popping"
    float moveSpeedSmoothDamp = 0;
    engine::Ref<engine::IkSolver> ikLeft;
    engine::Ref<engine::IkSolver> ikRight;

    bool IsPlayer() const;
    bool IsMoving() const { return _isMoving; }
    Inventory& GetInventory() override { return _inventory; }
    const Inventory& GetInventory() const { return _inventory; }
    void SetCanMove(bool flag) { canMove = flag; }

    // Adds count (may be negative) to the inventory; the player's gain also flies to the HUD,
    // which adds it to the saved totals.
    void AddResource(const std::string& resourceId, int count, engine::Vec3 position);
    void OnPopItEnter();
    void OnPopItExit();
    bool HoldsPopper() const { return _popItEnterCount > 0; }
    void SetSpeedProgress(float progress);
    // Helpers: the speed in percent of the editor speed; 0 hides the helper.
    void SetMoveSpeed(float newMoveSpeed);
    // Helpers: the resting pose, facing the camera side, pop tool away.
    void SetPending(bool playing);

    Vector2Int PreviousCoords() const { return _preCoord; }
    float CurrentSlowMultiplier() const { return _currentSlowMultiplier; }
    float SmoothedMoveSpeed() const { return _moveSpeedCurrent; }
    engine::Json Snapshot() const;

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void GetPopper();
    void ReturnPopper();
    void SetSolvers(bool enabled);
    void CheckTile();
    void CheckDebugKeys();
    World* FindWorld();

    bool _isMoving = false;
    Vector2Int _preCoord{INT_MAX, INT_MAX};
    float _initialMoveSpeed = 0;
    Inventory _inventory;
    engine::Transient<engine::Ref<UIController>> _uiController;
    engine::Transient<engine::Ref<IInputHandler>> _inputHandler;
    float _moveSpeedTarget = 0;
    float _moveSpeedCurrent = 0;
    float _moveSpeedVelocity = 0;
    float _currentSlowMultiplier = 1;
    int _popItEnterCount = 0;
    engine::Transient<engine::Ref<engine::Rigidbody>> _rigidbody;
    engine::Transient<bool> _snapshotRegistered = false;
};
