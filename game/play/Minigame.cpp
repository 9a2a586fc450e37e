/*
 * Runs what the minigames share: the cooldown, the offer on entering, the move of the toy into
 * place, the reward and the way back. StartGame freezes the player and moves the toy, then
 * BeginPlay opens play through OnGameStart. UpdateProgress calls EndGame when the progress is
 * full, which pays and starts the cooldown. EndGameFromUI undoes what StartGame changed, after a
 * win as after a leave, so every started game has to reach it. _movingIn and _active tell the two
 * phases apart.
 */
#include "game/play/Minigame.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/Joystick.h"
#include "engine/Layers.h"
#include "engine/Scenes.h"
#include "engine/Tweens.h"
#include "engine/VirtualCamera.h"
#include "engine/Volume.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/SaveFiles.h"
#include "game/play/MinigameUIController.h"
#include "game/play/PlayerController.h"
#include "game/ui/WorldUIController.h"

namespace {

// An earlier blend of the same volume is killed first, or a fade in and a fade out would both
// write the weight. The tween reads and writes through a Ref because the volume may go away before
// it ends.
void BlendVolume(engine::Volume* volume, float to, double duration) {
    if (!volume) return;
    engine::Tweens::Kill(volume);
    engine::Ref<engine::Volume> ref(volume);
    engine::Tweens::Value([ref] { return ref ? ref->weight : 0.0f; },
                          [ref](float w) {
                              if (engine::Volume* v = ref.Get()) v->weight = w;
                          },
                          to, duration)
        .SetTarget(volume);
}

void SetLayerOf(const engine::Ref<engine::SceneObject>& object, const char* layerName) {
    if (engine::SceneObject* o = object.Get()) o->SetLayer(engine::Layers::Current().NameToLayer(layerName), true);
}

}  // namespace


PlayerController* Minigame::Player() const { return _player->Get(); }

void Minigame::OnWake() {
    _woken = true;
    float saved = 0;
    if (SaveFiles::Exists(SaveKey()))
        if (auto stored = SaveFiles::Load(SaveKey(), [](const engine::Json& v) { return v.is_number(); })) {
            const double value = stored->get<double>();
            // A cooldown never lasts more than a minute; anything else in the file is not one.
            saved = std::isfinite(value) ? static_cast<float>(std::min<double>(value, CooldownSeconds)) : 0;
        }
    // A clock set back counts as no time away.
    const double away = std::max(0.0, GameData::Instance().TimePassedSinceLastLogin());
    // Only whole seconds away count: 45 saved and 20.7 away leave 25. With 50 away the result is
    // -5, which OnFrame takes as run out.
    _cooldown = saved - static_cast<float>(std::floor(std::min(away, 1e9)));
    SetCooldownRing();
    if (engine::SceneObject* hint = tutorialObject.Get()) hint->SetActive(false);
    GameSaver::Register(*this, GameSaver::Order::Minigames);
}

void Minigame::OnDestroy() {
    GameSaver::Unregister(*this);
    // Gives the joystick back when the object is destroyed in the middle of a game.
    ShowJoystick();
}

void Minigame::SetCooldownRing() {
    if (!worldUI) return;
    // Half of CooldownSeconds left fills half of the ring.
    if (engine::Image* ring = coolDown.Get()) ring->SetFillAmount(_cooldown / CooldownSeconds);
}

void Minigame::OnFrame() {
    if (!_canActivate) {
        _cooldown -= static_cast<float>(engine::Time::DeltaTime());
        if (_cooldown <= 0) _canActivate = true;
    }
    SetCooldownRing();
}

void Minigame::OnTriggerEnter(engine::Collider& other) {
    PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character) return;
    // The scene is searched once, on the first character's entry, and the results are kept for
    // later visits.
    if (!_initialized) {
        _initialized = true;
        _player = character;
        engine::Scenes& scenes = engine::Scenes::Current();
        _minigameUI = scenes.FindObjectOfType<MinigameUIController>(true);
        _volume = scenes.FindObjectOfType<engine::Volume>(true);
    }
    if (_canActivate)
        if (MinigameUIController* ui = _minigameUI->Get()) ui->SetMinigame(*this);
}

void Minigame::OnTriggerExit(engine::Collider& other) {
    if (!other.GetComponentInParent<PlayerController>()) return;
    if (MinigameUIController* ui = _minigameUI->Get()) ui->SetMinigameIcon(false);
}

void Minigame::StartGame() {
    // A second start is ignored during the move as well as during play; it would otherwise record
    // the toy's position halfway as its resting place.
    if (_active || _movingIn) return;
    if (PlayerController* player = _player->Get()) player->canMove = false;
    HideJoystick();
    if (engine::VirtualCamera* camera = targetVirtualCamera.Get()) camera->SetEnabled(true);
    if (WorldUIController* label = worldUI.Get()) label->GetTransform().SetLocalScale(engine::Vec3::Zero());
    if (MinigameUIController* ui = _minigameUI->Get()) {
        ui->InitializeMinigameOverlay();
        ui->UpdateMinigameProgress(0);
    }
    // Progress of an earlier game must not keep the hint of this one from going away.
    _prevProgress = 0;
    SetLayerOf(toyObject, PlayLayer);
    BlendVolume(_volume->Get(), 1, objectTranformDuration);
    engine::SceneObject* toy = toyObject.Get();
    engine::SceneObject* target = targetObjectT.Get();
    // Without a toy or a target there is nothing to move, so play begins at once.
    if (!toy || !target) {
        BeginPlay();
        return;
    }
    engine::Transform& t = toy->GetTransform();
    _initialPosition = t.Position();
    _initialRotation = t.EulerAngles();
    engine::Tweens::Complete(&t);
    // Set before the tweens because their callback begins play only while it is true;
    // EndGameFromUI clears it to cancel.
    _movingIn = true;
    engine::Tweens::Move(t, target->GetTransform().Position(), objectTranformDuration).SetEase(objectTransformEase);
    engine::Ref<Minigame> self(this);
    // Both tweens last equally long, so the callback on this one is enough.
    engine::Tweens::Rotate(t, target->GetTransform().EulerAngles(), objectTranformDuration)
        .SetEase(objectTransformEase)
        .OnComplete([self] {
            // A leave during the move cancels the game.
            if (Minigame* game = self.Get(); game && game->_movingIn) game->BeginPlay();
        });
}

// The flags are set before OnGameStart, so a game that reports full progress from there is already
// active and EndGame accepts it.
void Minigame::BeginPlay() {
    _movingIn = false;
    _active = true;
    _won = false;
    Record("started");
    OnGameStart();
}

void Minigame::UpdateProgress(float progress) {
    if (MinigameUIController* ui = _minigameUI->Get()) ui->UpdateMinigameProgress(progress);
    // The hint goes away on any rise over the last report, not just on a new best: after 0.5 and
    // 0.3, a 0.4 counts as a rise.
    if (progress > _prevProgress) TurnOffTutorial();
    _prevProgress = progress;
    // The margin lets a float sum that stops just short of 1, such as 0.99995, still win.
    if (progress >= 0.9999f) EndGame();
}

void Minigame::EndGame() {
    // Full progress reported before play begins or after the cleanup pays nothing.
    if (!_active) return;
    const engine::Vec3 position = GetTransform().Position();
    // Each unit flies to the HUD on its own.
    if (PlayerController* player = _player->Get())
        for (int i = 0; i < resourcesCount; ++i) player->AddResource(resourcesId, 1, position);
    // Only a win starts the cooldown; a player who leaves early can start again.
    _cooldown = CooldownSeconds;
    _canActivate = false;
    _won = true;
    Record("won");
    // With a UI the cleanup is left to it. Without one it is done here, or the player would stay
    // frozen.
    if (MinigameUIController* ui = _minigameUI->Get()) ui->EndMinigame();
    else EndGameFromUI();
}

// Also serves a leave during the move in. OnGameEnd then runs although OnGameStart did not, so a
// game's OnGameEnd must cope with that.
void Minigame::EndGameFromUI() {
    if (!_active && !_movingIn) return;
    // Has to come before the Tweens::Complete below: if that runs the move's callback, the cleared
    // flag keeps play from beginning.
    _movingIn = false;
    if (!_won) Record("left");
    _won = false;
    OnGameEnd();
    TurnOffTutorial();
    _active = false;
    if (PlayerController* player = _player->Get()) player->canMove = true;
    ShowJoystick();
    if (engine::VirtualCamera* camera = targetVirtualCamera.Get()) camera->SetEnabled(false);
    if (WorldUIController* label = worldUI.Get()) label->GetTransform().SetLocalScale(worldUIRestScale);
    // The icon returns after a leave, but not after a win, since EndGame has cleared _canActivate.
    if (MinigameUIController* ui = _minigameUI->Get()) ui->SetMinigameIcon(_canActivate);
    BlendVolume(_volume->Get(), 0, objectTranformDuration);
    engine::SceneObject* toy = toyObject.Get();
    // The same condition as in StartGame: without both objects no move took place and no starting
    // position was stored.
    if (!toy || !targetObjectT) return;
    engine::Transform& t = toy->GetTransform();
    engine::Tweens::Complete(&t);
    engine::Tweens::Move(t, _initialPosition, objectTranformDuration).SetEase(objectTransformEase);
    engine::Ref<engine::SceneObject> toyRef(toy);
    // The toy keeps its play layer until it is back in place.
    engine::Tweens::Rotate(t, _initialRotation, objectTranformDuration)
        .SetEase(objectTransformEase)
        .OnComplete([toyRef] { SetLayerOf(toyRef, RestLayer); });
}

void Minigame::HideJoystick() {
    engine::Joystick* joystick = engine::Joystick::Active();
    if (!joystick) return;
    // Remembered so that ShowJoystick can switch on this very object without having to find it
    // again.
    _hiddenJoystick = engine::Ref<engine::SceneObject>(joystick->Owner());
    joystick->Owner().SetActive(false);
}

void Minigame::ShowJoystick() {
    if (engine::SceneObject* stick = _hiddenJoystick->Get()) stick->SetActive(true);
    // Emptied so that a later call, such as the one in OnDestroy, does not switch on a joystick
    // this game no longer hides.
    _hiddenJoystick = engine::Ref<engine::SceneObject>();
}

void Minigame::TurnOnTutorial(float delay) {
    // One hint at a time: further calls are ignored while the handle is set, until TurnOffTutorial
    // resets it.
    if (_tutorialRoutine || !Owner().ActiveInHierarchy()) return;
    _tutorialRoutine = StartRoutine(ShowHintLater(engine::Ref<Minigame>(this), delay));
}

// Takes the Ref by value so that it lives in the coroutine, and looks the game up only after the
// wait, when it may be gone.
engine::Routine Minigame::ShowHintLater(engine::Ref<Minigame> self, float delay) {
    co_await engine::WaitSeconds(delay);
    if (Minigame* game = self.Get())
        if (engine::SceneObject* hint = game->tutorialObject.Get()) hint->SetActive(true);
}

void Minigame::TurnOffTutorial() {
    // Stops a wait still running, or the hint would appear after it was turned off.
    if (_tutorialRoutine) StopRoutine(_tutorialRoutine);
    _tutorialRoutine = engine::RoutineHandle{};
    if (engine::SceneObject* hint = tutorialObject.Get()) hint->SetActive(false);
    else engine::Console::Info("Minigame without a hint: " + Owner().name, &Owner());
}

bool Minigame::IsHintShown() const {
    const engine::SceneObject* hint = tutorialObject.Get();
    return hint && hint->ActiveSelf();
}

// Written as a bare number, the shape OnWake checks for. It can be slightly below 0 once the
// cooldown has run out.
void Minigame::SaveCooldown() const { SaveFiles::Save(SaveKey(), engine::Json(_cooldown)); }

engine::Json Minigame::Snapshot() const {
    return {{"id", id}, {"kind", Kind()}, {"cooldown", _cooldown}, {"available", *_canActivate}, {"playing", *_active}};
}

void Minigame::Record(const char* action) const {
    engine::Json fields = {{"action", action}, {"id", id}, {"kind", Kind()}};
    // Compared as a string_view because == on two char pointers would compare addresses, not text.
    // Only a win carries the reward fields.
    if (std::string_view(action) == "won") {
        fields["resource"] = resourcesId;
        fields["count"] = resourcesCount;
    }
    engine::EventLog::Emit("minigame", fields);
}
