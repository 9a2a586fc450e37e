#include "app/BotMinigame.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UI.h"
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
constexpr int MaxFlicks = 8;

bool Usable(const engine::Button* button) {
    return button && button->Owner().ActiveInHierarchy() && button->Enabled() && button->Interactable();
}

}  // namespace

bool BotMinigame::CanPlay(const Minigame& game) { return dynamic_cast<const FidgetSpinner*>(&game) != nullptr; }

bool BotMinigame::Start(MinigameUIController& ui, Minigame& game, double now) {
    _problem.clear();
    auto* spinner = dynamic_cast<FidgetSpinner*>(&game);
    if (!spinner) {
        _problem = "it is no spinner, the only minigame the bot knows how to play";
        return false;
    }
    const engine::SceneObject* icon = ui.minigameIcon.Get();
    engine::Button* button = icon ? icon->GetComponentInChildren<engine::Button>() : nullptr;
    if (!ui.IsIconShown() || ui.CurrentMinigame() != &game || !Usable(button)) {
        _problem = "its start button is not showing";
        return false;
    }
    if (!engine::UI::Click(*button)) {
        _problem = "its start button took no tap";
        return false;
    }
    _ui = ui;
    _spinner = spinner;
    _phase = Phase::WaitForGame;
    _startedAt = now;
    _flicks = 0;
    _angle = 0;
    return true;
}

std::string BotMinigame::Progress() const {
    const FidgetSpinner* spinner = _spinner.Get();
    return std::to_string(spinner ? spinner->RotateCount() : 0) + "/" + std::to_string(FidgetSpinner::TurnsToWin) +
           " turns";
}

bool BotMinigame::FingerAt(float degrees, engine::Vec2& screen) const {
    const FidgetSpinner* spinner = _spinner.Get();
    const engine::SceneObject* mount = spinner ? spinner->spinnerParent.Get() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (!mount || !camera) return false;
    const engine::Vec3 centre = camera->WorldToScreenPoint(mount->GetTransform().Position());
    const engine::Vec2 size = camera->PixelSize();
    const float radius = FingerRadius * std::min(size.x, size.y);
    const float r = degrees * engine::Deg2Rad;
    screen = {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
    return true;
}

void BotMinigame::LiftFinger() {
    if (_fingerDown) engine::Input::EndTouch(Finger);
    _fingerDown = false;
}

BotMinigame::State BotMinigame::Finish(State result) {
    LiftFinger();
    _phase = Phase::Idle;
    return result;
}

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
    FidgetSpinner* spinner = _spinner.Get();
    MinigameUIController* ui = _ui.Get();
    if (!spinner || !ui) {
        _problem = "the game went away";
        return Finish(State::Left);
    }
    if (_phase == Phase::WaitForGame) {
        if (!spinner->IsActive()) {
            if (!ui->IsOverlayShown()) {
                _problem = "the tap started no game";
                return Finish(State::Left);
            }
            if (now - _startedAt > StartWithin) return Leave("the game did not begin");
            return State::Playing;
        }
        _phase = Phase::Flick;
    }
    // The game pays and cools down when won; left, it stays ready.
    if (!spinner->IsActive()) {
        if (!spinner->CanActivate()) return Finish(State::Won);
        _problem = "the game ended without paying";
        return Finish(State::Left);
    }
    if (now - _startedAt > FinishWithin) return Leave("no win in " + std::to_string(static_cast<int>(FinishWithin)) + " s");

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
            _angle = std::fmod(_angle + FlickSpeed * static_cast<float>(deltaTime), 360.0f);
            if (!FingerAt(_angle, at)) return Leave("the spinner is not on the screen");
            engine::Input::MoveTouch(Finger, at);
            return State::Playing;
        }
        LiftFinger();
        _phase = Phase::Watch;
        _fingerChangedAt = now;
        return State::Playing;
    }
    // Watching it spin down; once it stands still, the next flick.
    if (spinner->IsSpinning() || now - _fingerChangedAt < SpinStartsWithin) return State::Playing;
    _phase = Phase::Flick;
    return State::Playing;
}
