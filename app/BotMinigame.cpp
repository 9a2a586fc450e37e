/*
 * Plays one minigame at a time as a state machine that moves a single simulated finger. Start taps
 * the HUD button and, if the tap is taken, resets the state and waits for the game to become
 * active. Frame then checks for a finished game and for lost patience before it hands over to the
 * flick-and-watch steps, BeanFrame or SoapFrame, depending on the toy. Every end of a game passes
 * through Finish, which lifts the finger and returns to Idle, so Won or Left is reported once.
 * Start must succeed before Frame does anything.
 */
#include "app/BotMinigame.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Slider.h"
#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/play/FidgetBean.h"
#include "game/play/FidgetSoap.h"
#include "game/play/FidgetSoapBlock.h"
#include "game/play/FidgetSoapKnife.h"
#include "game/play/FidgetSpinner.h"
#include "game/play/MinigameUIController.h"

namespace {

constexpr int Finger = 0;
// The finger circles this share of the screen's shorter side away from the mount.
constexpr float FingerRadius = 0.15f;
// A free spin starts the frame after the release; until then a still spinner says nothing.
constexpr double SpinStartsWithin = 0.1;
// Tried start points round the mount, so the finger does not come down on a button.
constexpr int StartTries = 8;
// Counted when the finger goes down, so the game is left when a ninth flick would begin.
constexpr int MaxFlicks = 8;
// The finger drags the knife this fast (units per second in the knife's space), and the knife is
// this close to where it is dragged before the next stretch.
constexpr float DragSpeed = 3;
constexpr float KnifeThere = 0.08f;
// Past the far side of a slice.
constexpr float StrokeOvershoot = 0.25f;
constexpr int MaxPasses = 4;

// Accepts null, so the result of a component search can be passed in directly.
bool Usable(const engine::Button* button) {
    return button && button->Owner().ActiveInHierarchy() && button->Enabled() && button->Interactable();
}

}  // namespace

// Another kind of game needs a cast here, a ref filled in Start and a phase chosen in Frame;
// without its own phase it would be flicked like a spinner.
bool BotMinigame::CanPlay(const Minigame& game) {
    return dynamic_cast<const FidgetSpinner*>(&game) || dynamic_cast<const FidgetBean*>(&game) ||
           dynamic_cast<const FidgetSoap*>(&game);
}

// A refusal only sets _problem. The play state is overwritten after the tap has been taken, not
// before.
bool BotMinigame::Start(MinigameUIController& ui, Minigame& game, double now) {
    _problem.clear();
    if (!CanPlay(game)) {
        _problem = "it is no spinner, bean or soap toy, the minigames the bot knows how to play";
        return false;
    }
    const engine::SceneObject* icon = ui.minigameIcon.Get();
    engine::Button* button = icon ? icon->GetComponentInChildren<engine::Button>() : nullptr;
    // The HUD icon may stand for another minigame, and tapping it then would start the wrong one.
    if (!ui.IsIconShown() || ui.CurrentMinigame() != &game || !Usable(button)) {
        _problem = "its start button is not showing";
        return false;
    }
    if (!engine::UI::Click(*button)) {
        _problem = "its start button took no tap";
        return false;
    }
    _ui = ui;
    _game = game;
    // Casts that do not match store null, which also clears the toy of an earlier game. Frame
    // picks its phase by which ref is set.
    _spinner = dynamic_cast<FidgetSpinner*>(&game);
    _bean = dynamic_cast<FidgetBean*>(&game);
    _soap = dynamic_cast<FidgetSoap*>(&game);
    _strokes.clear();
    _stroke = 0;
    _passes = 0;
    _phase = Phase::WaitForGame;
    _startedAt = now;
    _flicks = 0;
    _angle = 0;
    return true;
}

std::string BotMinigame::Progress() const {
    if (const FidgetSpinner* spinner = _spinner.Get())
        return std::to_string(spinner->RotateCount()) + "/" + std::to_string(FidgetSpinner::TurnsToWin) + " turns";
    const MinigameUIController* ui = _ui.Get();
    const engine::Slider* bar = ui ? ui->progressSlider.Get() : nullptr;
    return std::to_string(static_cast<int>(std::lround((bar ? bar->Value() : 0) * 100))) + " %";
}

bool BotMinigame::FingerAt(float degrees, engine::Vec2& screen) const {
    const FidgetSpinner* spinner = _spinner.Get();
    const engine::SceneObject* mount = spinner ? spinner->spinnerParent.Get() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (!mount || !camera) return false;
    const engine::Vec3 centre = camera->WorldToScreenPoint(mount->GetTransform().Position());
    const engine::Vec2 size = camera->PixelSize();
    // On a 1920 by 1080 view the radius is 0.15 * 1080 = 162 pixels, so 0 degrees lies 162 pixels
    // from the mount along x.
    const float radius = FingerRadius * std::min(size.x, size.y);
    const float r = degrees * engine::Deg2Rad;
    screen = {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
    return true;
}

// Harmless to call twice, as Leave does through Finish: the touch is ended only if one is down.
void BotMinigame::LiftFinger() {
    if (_fingerDown) engine::Input::EndTouch(Finger);
    _fingerDown = false;
}

BotMinigame::State BotMinigame::Finish(State result) {
    LiftFinger();
    _phase = Phase::Idle;
    return result;
}

// Lifts the finger before tapping the overlay's button, so the drag or flick is over by then. The
// result is Left even if that tap fails; the failure is added to the problem text.
BotMinigame::State BotMinigame::Leave(const std::string& why) {
    _problem = why;
    LiftFinger();
    const MinigameUIController* ui = _ui.Get();
    const engine::SceneObject* overlay = ui ? ui->minigameOverlay.Get() : nullptr;
    engine::Button* leave = overlay ? overlay->GetComponentInChildren<engine::Button>() : nullptr;
    if (!Usable(leave) || !engine::UI::Click(*leave)) _problem += "; the leave button took no tap";
    return Finish(State::Left);
}

BotMinigame::State BotMinigame::Frame(double now, double deltaTime) {
    if (_phase == Phase::Idle) return State::Idle;
    Minigame* game = _game.Get();
    MinigameUIController* ui = _ui.Get();
    if (!game || !ui) {
        _problem = "the game went away";
        return Finish(State::Left);
    }
    if (_phase == Phase::WaitForGame) {
        if (!game->IsActive()) {
            // With neither game nor overlay there is nothing to leave, so this ends without a tap
            // on the leave button.
            if (!ui->IsOverlayShown()) {
                _problem = "the tap started no game";
                return Finish(State::Left);
            }
            if (now - _startedAt > StartWithin) return Leave("the game did not begin");
            return State::Playing;
        }
        // Falls through to the checks below, so the first finger move can come in this same frame.
        _phase = _bean ? Phase::Tap : _soap ? Phase::Drag : Phase::Flick;
    }
    // The game pays and cools down when won; left, it stays ready.
    if (!game->IsActive()) {
        // Tested before patience, so a win arriving just as time runs out still counts as won.
        if (!game->CanActivate()) return Finish(State::Won);
        _problem = "the game ended without paying";
        return Finish(State::Left);
    }
    // Patience runs from the tap on the start button, so the wait for the game to begin is
    // included.
    if (now - _startedAt > _patience) return Leave("no win in " + engine::Format("{0}", _patience) + " s");
    if (_phase == Phase::Tap) return BeanFrame(now);
    if (_phase == Phase::Drag) return SoapFrame(now, deltaTime);
    FidgetSpinner* spinner = _spinner.Get();
    if (!spinner) return Leave("the spinner went away");

    engine::Vec2 at;
    if (_phase == Phase::Flick) {
        if (!_fingerDown) {
            if (_flicks >= MaxFlicks) return Leave(std::to_string(MaxFlicks) + " flicks did not win");
            // A person puts the finger on the toy, not on a button over it.
            for (int i = 0; i < StartTries; ++i, _angle += 360.0f / StartTries) {
                if (!FingerAt(_angle, at)) return Leave("the spinner is not on the screen");
                if (!engine::UI::RaycastAt(at)) break;
            }
            engine::Input::BeginTouch(Finger, at);
            _fingerDown = true;
            _fingerChangedAt = now;
            ++_flicks;
            return State::Playing;
        }
        if (now - _fingerChangedAt < FlickSeconds) {
            // At 1800 degrees per second for 0.3 s a flick sweeps about 540 degrees, one and a
            // half turns. At 60 frames per second that is 30 degrees a frame.
            _angle = std::fmod(_angle + FlickSpeed * static_cast<float>(deltaTime), 360.0f);
            if (!FingerAt(_angle, at)) return Leave("the spinner is not on the screen");
            engine::Input::MoveTouch(Finger, at);
            return State::Playing;
        }
        LiftFinger();
        _phase = Phase::Watch;
        // Records the release time, from which the watch phase measures its short grace period.
        _fingerChangedAt = now;
        return State::Playing;
    }
    // Watching it spin down; once it stands still, the next flick.
    if (spinner->IsSpinning() || now - _fingerChangedAt < SpinStartsWithin) return State::Playing;
    _phase = Phase::Flick;
    return State::Playing;
}

// One tap a bean: the finger goes down on a bean still in the pod and comes up the next frame.
BotMinigame::State BotMinigame::BeanFrame(double now) {
    FidgetBean* bean = _bean.Get();
    if (!bean) return Leave("the bean toy went away");
    // Comes before the resetting check, so a finger already down is lifted even if the pod begins
    // to reset.
    if (_fingerDown) {
        LiftFinger();
        _fingerChangedAt = now;
        return State::Playing;
    }
    if (bean->IsResetting()) return State::Playing;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return Leave("there is no camera");
    for (int k = 0; k < static_cast<int>(bean->beanParentTransform.size()); ++k) {
        const engine::SceneObject* mount = bean->beanParentTransform[static_cast<size_t>(k)].Get();
        if (!mount || bean->IsBeanPopped(k)) continue;
        const engine::Vec3 p = camera->WorldToScreenPoint(mount->GetTransform().Position());
        // A depth of zero or less means the point is not in front of the camera, so its x and y
        // are no usable touch position.
        if (p.z <= 0) return Leave("the beans are not on the screen");
        engine::Input::BeginTouch(Finger, {p.x, p.y});
        _fingerDown = true;
        _fingerChangedAt = now;
        return State::Playing;
    }
    return State::Playing;  // every bean of the cycle is on its way out
}

// Fails when the knife, its parent or the camera is missing, or when the point is not in front of
// the camera.
bool BotMinigame::KnifeFinger(engine::Vec3 local, engine::Vec2& screen) const {
    const FidgetSoap* soap = _soap.Get();
    const FidgetSoapKnife* knife = soap ? soap->knife.Get() : nullptr;
    const engine::Transform* parent = knife ? knife->GetTransform().Parent() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (!parent || !camera) return false;
    engine::Vec3 world = parent->TransformPoint(local);
    world.y = 0;  // the knife follows the finger over the ground plane
    const engine::Vec3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) return false;
    screen = {p.x, p.y};
    return true;
}

// Behind each slice still standing, through it and back.
void BotMinigame::PlanStrokes() {
    _strokes.clear();
    _stroke = 0;
    const FidgetSoap* soap = _soap.Get();
    const FidgetSoapKnife* knife = soap ? soap->knife.Get() : nullptr;
    const engine::Transform* parent = knife ? knife->GetTransform().Parent() : nullptr;
    if (!parent) return;
    const engine::Vec3 rest = knife->RestPosition();
    for (const FidgetSoapBlock* slice : soap->Slices()) {
        // Slices already cut through are skipped, so later passes cover only what is left.
        if (!slice || slice->CutProgress() >= 1) continue;
        // Taken into the knife's parent space, so it can be combined with the rest position's y
        // and z.
        const float x = parent->InverseTransformPoint(slice->GetTransform().Position()).x;
        // A rest z of 1.5 gives a front of -1.75: the stroke crosses to the mirrored side and 0.25
        // beyond.
        const float front = -std::fabs(rest.z) - StrokeOvershoot;
        _strokes.push_back({x, rest.y, rest.z});
        _strokes.push_back({x, rest.y, front});
        _strokes.push_back({x, rest.y, rest.z});
    }
}

// The first call of a pass plans the strokes and puts the finger down, later calls drag it, and
// the call after the last stroke lifts it.
BotMinigame::State BotMinigame::SoapFrame(double now, double deltaTime) {
    FidgetSoap* soap = _soap.Get();
    FidgetSoapKnife* knife = soap ? soap->knife.Get() : nullptr;
    if (!knife || !knife->IsActive()) return Leave("the knife went away");
    engine::Vec2 screen;
    if (!_fingerDown) {
        if (_passes >= MaxPasses) return Leave(std::to_string(MaxPasses) + " passes did not cut every slice");
        ++_passes;
        PlanStrokes();
        if (_strokes.empty()) return State::Playing;
        _pressLocal = _fingerLocal = knife->RestPosition();
        if (!KnifeFinger(_fingerLocal, screen)) return Leave("the soap is not on the screen");
        engine::Input::BeginTouch(Finger, screen);
        _fingerDown = true;
        _fingerChangedAt = now;
        return State::Playing;
    }
    if (_stroke >= _strokes.size()) {
        // A pass is over: up, and the next pass looks at what is left.
        LiftFinger();
        _fingerChangedAt = now;
        return State::Playing;
    }
    const engine::Vec3 goal = _strokes[_stroke];
    // The knife is expected to shift by as much as the finger has moved from where it was pressed.
    const engine::Vec3 knifeGoal = knife->RestPosition() + (goal - _pressLocal);
    // Scaled by frame time: at 60 frames per second the finger moves at most 0.05 units a frame
    // and stops exactly on the goal.
    _fingerLocal = engine::Vec3::MoveTowards(_fingerLocal, goal, DragSpeed * static_cast<float>(deltaTime));
    const engine::Vec3 knifeAt = knife->GetTransform().LocalPosition();
    // Both finger and knife must have arrived. Going by the finger alone could turn back before a
    // lagging knife is through the slice. Height is left out of the knife's distance.
    if ((_fingerLocal - goal).Length() < 1e-3f &&
        std::hypot(knifeAt.x - knifeGoal.x, knifeAt.z - knifeGoal.z) < KnifeThere)
        ++_stroke;
    if (!KnifeFinger(_fingerLocal, screen)) return Leave("the soap is not on the screen");
    // Sent even while the finger rests at its goal, so the touch stays current as the knife
    // catches up.
    engine::Input::MoveTouch(Finger, screen);
    return State::Playing;
}
