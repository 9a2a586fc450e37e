/*
 * Turns pointer input into spinner rotation and counts the turns. While the finger holds,
 * FollowFinger sets the spinner's angle and measures the speed; on release that speed,
 * releaseForce, is handed to the FreeSpin routine, which wears it down frame by frame. Both feed
 * CountAngle, which reports the progress, so the game can end in the middle of a frame and OnFrame
 * checks active() again. A new touch stops a running spin before the finger takes over.
 */
#include "game/play/FidgetSpinner.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Geometry.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "game/play/InputMediator.h"
#include "game/ui/AudioController.h"

namespace {

constexpr float StopForce = 0.01f;     // below this the free spin ends
constexpr float LoopStartForce = 1;    // a release faster than this whirrs
constexpr float SlowForce = 180;       // at or below this the whirr fades out
constexpr float PressFadeOut = 0.1f;
constexpr float LoopFadeIn = 0.2f;
constexpr float SlowFadeOut = 1;
constexpr float EndFadeOut = 0.2f;

}  // namespace


std::optional<engine::Vec3> FidgetSpinner::TouchPoint() const {
    const engine::SceneObject* mount = spinnerParent.Get();
    const engine::Camera* camera = engine::Camera::Main();
    if (!mount || !camera) return std::nullopt;
    const engine::Ray ray = camera->ScreenPointToRay(InputMediator::PointerPosition());
    const engine::Plane plane(mount->GetTransform().Forward(), mount->GetTransform().Position());
    std::optional<float> distance = plane.Raycast(ray);
    if (!distance) return std::nullopt;
    return ray.GetPoint(*distance);
}

void FidgetSpinner::OnFrame() {
    Minigame::OnFrame();
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    engine::SceneObject* mount = spinnerParent.Get();
    if (!active()) {
        // Cooling down it turns idly; available, it stands still.
        if (!canActivate())
            if (engine::SceneObject* s = spinner.Get()) s->GetTransform().Rotate(engine::Vec3::Up(), IdleTurnSpeed * dt);
        return;
    }
    const std::optional<engine::Vec3> point = TouchPoint();
    if (InputMediator::StartInput() && point && mount) {
        _isTouchedFidget = true;
        _initTouchPos = _initHoldPos = *point;
        releaseForce = 0;
        if (_releaseRoutine->IsRunning()) {
            StopFreeSpin();
            AudioController::Instance().StopLoop(SoundType::Spinner, PressFadeOut);
        }
        // The mount leans away from the finger.
        const engine::Vec3 d = (*point - mount->GetTransform().Position()).Normalized();
        engine::Transform& t = mount->GetTransform();
        // An earlier lean still running would fight the new one over the same rotation.
        engine::Tweens::Kill(&t);
        engine::Tweens::RotateLocal(t, engine::Vec3{-d.y, -d.x, 0} * leanFidgetForce, leanFidgetDuration);
    }
    if (InputMediator::Holding() && _isTouchedFidget && point) FollowFinger(*point, dt);
    if (!active()) return;  // the finger finished the game
    if (InputMediator::Released() && _isTouchedFidget) {
        _isTouchedFidget = false;
        StopFreeSpin();
        _releaseRoutine = StartRoutine(FreeSpin(engine::Ref<FidgetSpinner>(this)));
        if (!active()) return;
    }
    TurnOnTutorial(3);
}

// The step from the last held point gives both the angle to count and the release speed: 6 degrees
// in 0.02 s is 300 degrees per second, and anything beyond MaxReleaseForce either way is capped. A
// frame of zero length keeps the old speed instead of dividing by zero.
void FidgetSpinner::FollowFinger(engine::Vec3 point, float dt) {
    const engine::SceneObject* mount = spinnerParent.Get();
    if (!mount) return;
    const engine::Vec3 centre = mount->GetTransform().Position();
    const engine::Vec3 cur = point - centre;
    const engine::Vec3 prev = _initHoldPos - centre;
    const float delta = engine::SignedAngle(cur, prev, -GetTransform().Forward());
    if (dt > 0) releaseForce = engine::Clamp(delta / dt, -MaxReleaseForce, MaxReleaseForce);
    // The spinner follows the finger's angle round the mount.
    if (engine::SceneObject* s = spinner.Get()) {
        // A finger straight above the mount is at 90 degrees, which the offset turns into 0.
        const float angle = engine::Atan2Deg(cur.y, cur.x) - 90;
        s->GetTransform().SetLocalRotation(engine::Quat::AngleAxis(angle, engine::Vec3::Down()) * engine::Quat::Euler(0, 90, 90));
    }
    _initHoldPos = point;
    CountAngle(delta);
}

// Turning back takes away what was counted: 200 degrees one way and 200 the other leave 0. A turn
// needs more than oneTurnRotation, and the excess is dropped: with 360, 350 + 20 = 370 counts one
// turn and starts again from 0. The seventh turn reports 7 / 14 = 0.5.
void FidgetSpinner::CountAngle(float degrees) {
    _rotateAngle += degrees;
    if (std::fabs(_rotateAngle) > static_cast<float>(oneTurnRotation)) {
        ++_rotateCount;
        _rotateAngle = 0;
        UpdateProgress(static_cast<float>(_rotateCount) / TurnsToWin);
    }
}

// Makes one pass per frame and loses speed at a steady rate: released at 360 degrees per second it
// stops after about 2 seconds, with the whirr fading from about the first second on. The game
// comes in as a Ref because it may be destroyed between frames, so each pass fetches it anew.
engine::Routine FidgetSpinner::FreeSpin(engine::Ref<FidgetSpinner> self) {
    if (std::fabs(self->releaseForce) > LoopStartForce) AudioController::Instance().PlayLoop(SoundType::Spinner, LoopFadeIn);
    bool fading = false;
    for (;;) {
        FidgetSpinner* game = self.Get();
        if (!game || !game->active()) co_return;
        if (std::fabs(game->releaseForce) <= StopForce) break;
        const float dt = static_cast<float>(engine::Time::DeltaTime());
        const float turn = game->releaseForce * dt;
        if (engine::SceneObject* s = game->spinner.Get()) {
            engine::Transform& t = s->GetTransform();
            t.Rotate(t.Up(), turn, engine::Space::World);
        }
        game->releaseForce = engine::MoveTowards(game->releaseForce, 0, SpinDeceleration * dt);
        // The condition stays true as the spin slows further; the flag lets the fade start only
        // once.
        if (!fading && std::fabs(game->releaseForce) <= SlowForce) {
            fading = true;
            AudioController::Instance().StopLoop(SoundType::Spinner, SlowFadeOut);
        }
        game->CountAngle(turn);
        co_await engine::NextFrame();
    }
    if (FidgetSpinner* game = self.Get()) game->releaseForce = 0;
    AudioController::Instance().StopLoop(SoundType::Spinner, EndFadeOut);
}

void FidgetSpinner::StopFreeSpin() {
    if (_releaseRoutine) StopRoutine(_releaseRoutine);
    _releaseRoutine = engine::RoutineHandle{};
}

void FidgetSpinner::OnGameStart() {
    _rotateAngle = 0;
    _rotateCount = 0;
    releaseForce = 0;
    _isTouchedFidget = false;
    StopFreeSpin();
    TurnOnTutorial(1);
}

void FidgetSpinner::OnGameEnd() {
    releaseForce = 0;
    _isTouchedFidget = false;
    // Asked before StopFreeSpin, which replaces the handle that knows whether a spin is running.
    if (_releaseRoutine->IsRunning()) AudioController::Instance().StopLoop(SoundType::Spinner, EndFadeOut);
    StopFreeSpin();
}
