/*
 * Counts the superpower's time down and switches its effects on and off. AddSuperPowerDuration
 * only adds seconds; OnFrame notices them and calls Apply once per change, with _superPowerActive
 * recording which state is in force. Time added while the power runs therefore just extends it.
 */
#include "game/play/SuperPowerController.h"

#include "engine/BoxCollider.h"
#include "engine/Clock.h"
#include "engine/EventLog.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/StateSnapshot.h"
#include "game/play/PlayerController.h"

namespace {

void SetMesh(engine::Renderer* renderer, const SuperPowerController::MeshShape& shape) {
    if (!renderer) return;
    renderer->meshId = shape.meshId;
    // The centre is raised by half the height so that the bounds stand on the local origin: a
    // height of 2 puts the centre at y = 1.
    renderer->localBounds = engine::Bounds({0, shape.size.y * 0.5f, 0}, shape.size);
}

}  // namespace

void SuperPowerController::OnWake() {
    _playerController = engine::Ref<PlayerController>(GetComponent<PlayerController>());
    if (engine::SceneObject* g = glow.Get()) g->SetActive(false);
    // Holds a reference instead of a raw pointer, so a snapshot taken without a live controller
    // yields an empty object.
    engine::StateSnapshot::Register(SnapshotSection, [ref = engine::Ref<SuperPowerController>(this)] {
        const SuperPowerController* power = ref.Get();
        return power ? power->Snapshot() : engine::Json::object();
    });
}

void SuperPowerController::OnDestroy() { engine::StateSnapshot::Unregister(SnapshotSection); }

void SuperPowerController::OnFrame() {
    // Runs before the tests below, so the frame that uses up the time also ends the power: 0.01 s
    // left minus a 0.02 s frame gives -0.01, which is reset to 0.
    if (_superPowerActive && superpowerDuration > 0) superpowerDuration -= static_cast<float>(engine::Time::DeltaTime());
    if (superpowerDuration > 0 && !_superPowerActive) {
        Apply(true);
    } else if (superpowerDuration <= 0 && _superPowerActive) {
        // Reaching 0 ends it: a power that lands exactly on 0 must not stay on for ever.
        superpowerDuration = 0;
        Apply(false);
    }
}

void SuperPowerController::Apply(bool wide) {
    _superPowerActive = wide;
    const MeshShape& roll = wide ? rollMesh5 : rollMesh3;
    SetMesh(rollRend.Get(), roll);
    SetMesh(cordRend.Get(), wide ? cordMesh5 : cordMesh3);
    if (engine::BoxCollider* collider = rollCollider.Get()) collider->size = roll.size;
    // Assigned, not multiplied, so repeated switching cannot stack; whatever else was stored there
    // is overwritten.
    if (PlayerController* player = _playerController->Get()) player->moveSpeedMultiplier = wide ? speedMultiplier : 1;
    if (engine::SceneObject* g = glow.Get()) g->SetActive(wide);
    engine::EventLog::Emit("superpower", {{"action", wide ? "on" : "off"}, {"timeLeft", superpowerDuration}});
}

engine::Json SuperPowerController::Snapshot() const {
    const PlayerController* player = _playerController->Get();
    return {{"active", _superPowerActive.Get()},
            {"timeLeft", superpowerDuration},
            {"speedMultiplier", player ? player->moveSpeedMultiplier : 1.0f},
            {"rollWidth", rollCollider ? rollCollider->size.Get().x : 0.0f}};
}
