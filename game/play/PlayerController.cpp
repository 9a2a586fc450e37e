/*
 * Moves and animates the player and the helpers alike, telling them apart by the owner's tag. Each
 * physics step turns the input handler's direction into a turn and a step, and sets the target for
 * the walking animation. The late frame smooths that animation speed and converts pushProgress
 * into the slowdown that later steps use. For the player it also reports tile crossings, passes
 * gains to the HUD and registers a state snapshot.
 */
#include "game/play/PlayerController.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Clock.h"
#include "engine/IkSolver.h"
#include "engine/Input.h"
#include "engine/MathUtil.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "game/data/GameData.h"
#include "game/data/PlayerData.h"
#include "game/play/IInputHandler.h"
#include "game/ui/UIController.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"

namespace {

UIController* FindHud() { return engine::Scenes::Current().FindObjectOfType<UIController>(); }

}  // namespace


bool PlayerController::IsPlayer() const { return Owner().CompareTag(PlayerTag); }

void PlayerController::OnWake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    // The player carries what the saved totals hold; helpers start empty at every launch.
    if (IsPlayer()) _inventory = Inventory(GameData::Instance().ResourcesDictionary());
    else _inventory = Inventory();
    _uiController = FindHud();
    _inputHandler = GetComponent<IInputHandler>();
    ReturnPopper();
    if (IsPlayer()) {
        // The callback holds a reference instead of a raw pointer, so a snapshot asked for after
        // the player is gone gives an empty object.
        engine::StateSnapshot::Register(SnapshotSection, [self = engine::Ref<PlayerController>(this)] {
            const PlayerController* player = self.Get();
            return player ? player->Snapshot() : engine::Json::object();
        });
        _snapshotRegistered = true;
    }
}

// Repeated on every enable, not just at wake, because SetMoveSpeed can switch a helper off and on
// again.
void PlayerController::OnEnable() {
    for (engine::IkSolver* solver : Owner().GetComponentsInChildren<engine::IkSolver>(true)) solver->Initialize();
    ReturnPopper();
}

void PlayerController::OnDestroy() {
    // The flag keeps a destroyed helper from removing the section that the player registered under
    // the same name.
    if (_snapshotRegistered) engine::StateSnapshot::Unregister(SnapshotSection);
    _snapshotRegistered = false;
}

void PlayerController::OnPhysicsStep() {
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    engine::Vec3 direction;
    // With canMove off the direction stays zero, so the character comes to a stop through the same
    // branch as with no input.
    if (canMove)
        if (IInputHandler* input = _inputHandler->Get()) direction = input->GetInput();
    direction.y = 0;
    engine::Rigidbody* body = _rigidbody->Get();
    const float length = direction.Length();
    if (length > 0) {
        // A standing character needs a clear push; a walking one keeps going with any.
        if (!_isMoving && length < StartMoveThreshold) return;
        _moveSpeedTarget = 1;
        _isMoving = true;
        engine::Transform& t = GetTransform();
        const engine::Vec3 forward = t.Forward();
        // Dividing by the length drops the strength of the input: it decides whether to walk, not
        // how fast.
        const engine::Vec3 target = direction / length;
        const float angle = engine::Angle(forward, target);
        // The player faces the input at once; helpers turn gradually.
        const float maxTurn = IsPlayer() ? angle : engine::Clamp(rotateSpeed * dt, 0.0f, angle);
        // maxTurn is in degrees and is converted to radians here. With rotateSpeed 360 and a step
        // of 0.02 s a helper turns at most 7.2 degrees, so a quarter turn takes 13 steps.
        engine::Vec3 turned = engine::RotateTowards(forward, target, maxTurn * engine::Deg2Rad, 0);
        // Rebuilding the rotation from the heading alone keeps the character upright.
        const float heading = engine::SignedAngle(engine::Vec3::Forward(), turned, engine::Vec3::Up());
        const engine::Quat rotation = engine::Quat::Euler(0, heading, 0);
        // The step moves along the heading read before the turn takes effect.
        const engine::Vec3 next = t.Position() + forward * (moveSpeed * _currentSlowMultiplier * dt);
        if (body) {
            body->MoveRotation(rotation);
            body->MovePosition(next);
        } else {
            t.SetRotation(rotation);
            t.SetPosition(next);
        }
    } else {
        _moveSpeedTarget = 0;
        _isMoving = false;
    }
    // Moved only by the steps above, never by velocity.
    if (body) body->velocity = {};
}

void PlayerController::OnFrame() {
    if (IsPlayer()) {
        // Overwritten every frame, so a lasting change to the player's speed has to go through
        // PlayerData or moveSpeedMultiplier.
        moveSpeed = PlayerData::Instance().moveSpeed * moveSpeedMultiplier;
        CheckTile();
    }
    CheckDebugKeys();
}

World* PlayerController::FindWorld() {
    if (!world) world = engine::Scenes::Current().FindObjectOfType<World>();
    return world.Get();
}

void PlayerController::CheckTile() {
    World* w = FindWorld();
    if (!w) return;
    const Vector2Int coords = w->GetCoords(GetTransform().Position());
    // INT_MAX in both coordinates means no tile has been recorded yet. The first check adopts the
    // current one, so appearing in the world raises no crossing.
    if (_preCoord.x == INT_MAX && _preCoord.y == INT_MAX) _preCoord = coords;
    if (coords != _preCoord) {
        IslandTile* previous = w->GetIslandTile(_preCoord);
        IslandTile* current = w->GetIslandTile(coords);
        // Both tiles must exist for a crossing to be reported. Walking from one tile over an empty
        // cell to another reports neither step, because _preCoord follows the player onto the
        // empty cell as well.
        if (previous && current) {
            OnTileMovedAction.Raise(previous, current);
            // Listeners hear of the tile entered before the one left, so for a moment both count
            // as occupied to anyone tracking the two events.
            GameEvents::PlayerEnterTile::BroadcastEvent(current);
            GameEvents::PlayerExitTile::BroadcastEvent(previous);
        }
    }
    _preCoord = coords;
}

void PlayerController::CheckDebugKeys() {
    const bool coins = engine::Input::GetKeyDown(engine::Key::Digit4);
    const bool land = engine::Input::GetKeyDown(engine::Key::Digit3);
    // Checked before looking for the HUD, so the scene is searched on a key press and not every
    // frame.
    if (!coins && !land) return;
    UIController* hud = FindHud();
    if (!hud) return;
    const engine::Vec3 position = GetTransform().Position();
    if (coins) hud->AddCoin(position, 1000);
    if (land) hud->AddLand(position, 1);
}

void PlayerController::OnLateFrame() {
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    const PlayerData& data = PlayerData::Instance();
    // Full speed at progress 0, the slow multiplier at progress 1: with a multiplier of 0.4 and
    // progress 0.5 the result is 0.7. It scales both the physics step and the body's animation.
    _currentSlowMultiplier = engine::Lerp(1.0f, data.popItSlowMultiplier, pushProgress);
    _moveSpeedCurrent = engine::SmoothDamp(_moveSpeedCurrent, _moveSpeedTarget, _moveSpeedVelocity,
                                           moveSpeedSmoothDamp * dt, engine::Infinity, dt);
    if (engine::Animator* body = animator.Get()) {
        body->SetFloat("Speed", _moveSpeedCurrent);
        body->speed = _currentSlowMultiplier;
    }
    // Whoever slows the character must report progress again each frame, or it returns to full
    // speed.
    pushProgress = 0;
}

// A helper's gain stays in its own inventory. The player's goes on to the HUD too, which is
// searched for again here if it was not found at wake.
void PlayerController::AddResource(const std::string& resourceId, int count, engine::Vec3 position) {
    _inventory.Add(resourceId, count);
    if (!IsPlayer()) return;
    if (!_uiController) _uiController = FindHud();
    if (UIController* hud = _uiController->Get()) hud->AddResource(resourceId, count, position);
    else GameData::Instance().AddResource(resourceId, count);  // no HUD to fly to: never lose the gain
}

// Counts overlapping pop-its so that moving between them does not flicker the popper: entering A
// and B and then leaving A brings 2 down to 1 and changes nothing, and leaving B puts it away.
void PlayerController::OnPopItEnter() {
    if (_popItEnterCount == 0) GetPopper();
    ++_popItEnterCount;
}

void PlayerController::OnPopItExit() {
    const int before = _popItEnterCount--;
    if (before == 1) ReturnPopper();
}

// The strongest push of the frame wins, in whatever order the calls come.
void PlayerController::SetSpeedProgress(float progress) { pushProgress = std::max(pushProgress, progress); }

void PlayerController::GetPopper() {
    if (engine::Animator* body = animator.Get()) body->SetFloat("Fidget", 1);
    if (engine::Animator* popper = popperAnimator.Get()) popper->SetBool("Popping", true);
    SetSolvers(true);
}

void PlayerController::ReturnPopper() {
    if (engine::Animator* body = animator.Get()) body->SetFloat("Fidget", 0);
    if (engine::Animator* popper = popperAnimator.Get()) popper->SetBool("Popping", false);
    SetSolvers(false);
}

void PlayerController::SetSolvers(bool enabled) {
    if (engine::IkSolver* left = ikLeft.Get()) left->SetEnabled(enabled);
    if (engine::IkSolver* right = ikRight.Get()) right->SetEnabled(enabled);
}

void PlayerController::SetMoveSpeed(float newMoveSpeed) {
    if (IsPlayer()) return;
    // Zero means the starting speed has not been captured yet. Keeping it stops repeated calls
    // from compounding: from 4, a call with 150 gives 6 and a later one with 200 gives 8, not 12.
    if (_initialMoveSpeed == 0) _initialMoveSpeed = moveSpeed;
    // Speed 0 takes the helper out of the scene altogether, and any other value brings it back.
    if (newMoveSpeed == 0) Owner().SetActive(false);
    else if (!Owner().ActiveSelf()) Owner().SetActive(true);
    moveSpeed = newMoveSpeed / 100 * _initialMoveSpeed;
}

// Resting puts the popper and the arm solvers to sleep; resuming turns them on directly, without
// touching the pop-it count.
void PlayerController::SetPending(bool playing) {
    if (engine::Animator* body = animator.Get()) body->SetBool("Playing", playing);
    if (engine::Animator* popper = popperAnimator.Get()) popper->SetBool("Popping", !playing);
    SetSolvers(!playing);
    if (!playing) return;
    // Resting helpers look towards the camera side.
    const engine::Quat facing = engine::Quat::LookRotation(engine::Vec3::Back());
    if (engine::Rigidbody* body = _rigidbody->Get()) body->MoveRotation(facing);
    // Set on the transform as well, so a helper without a rigidbody turns too.
    GetTransform().SetRotation(facing);
}

engine::Json PlayerController::Snapshot() const {
    const engine::Vec3 p = GetTransform().Position();
    engine::Json json = {{"position", {p.x, p.y, p.z}}};
    // Being const, this uses the world already found and does not search for it, so the tile is
    // null until FindWorld has succeeded, and also when the player stands off any tile.
    const World* w = world.Get();
    const IslandTile* tile = w ? w->GetIslandTile(w->GetCoords(p)) : nullptr;
    json["tile"] = tile ? engine::Json(tile->id) : engine::Json(nullptr);
    json["inventory"] = _inventory.Resources().ToJson();
    return json;
}
