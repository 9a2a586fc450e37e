#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "game/data/ISaveLoadData.h"
#include "game/world/ILandObject.h"
#include "game/world/IPlacedObject.h"

namespace engine {
class Image;
class SceneObject;
class VirtualCamera;
class Volume;
}  // namespace engine
class MinigameUIController;
class PlayerController;
class WorldUIController;

// The base of the fidget toys on Minigame tiles. Walking onto one whose cooldown is over offers
// its button on the HUD; the game moves the toy to its display spot, freezes the player and runs
// until the toy reports full progress, then pays resourcesCount units of resourcesId and cools
// down for a minute. Leaving through the overlay pays nothing and keeps the toy available. The
// cooldown is saved with the game (pause, quit, autosave), as "minigame_cooldown_{id}".
class Minigame : public engine::Component, public ILandObject, public IPlacedObject, public ISaveLoadData {
public:
    static constexpr float CooldownSeconds = 60;
    static constexpr const char* SnapshotName = "minigames";
    static constexpr const char* SavePrefix = "minigame_cooldown_";
    static constexpr const char* PlayLayer = "UI";
    static constexpr const char* RestLayer = "Building";

    Minigame() = default;

    int id = 0;
    std::string directions;
    std::string icon;  // sprite of the HUD button
    std::string resourcesId;
    int resourcesCount = 0;
    engine::Ref<engine::VirtualCamera> targetVirtualCamera;
    engine::Ref<WorldUIController> worldUI;
    engine::Ref<engine::Image> coolDown;
    engine::Ref<engine::SceneObject> toyObject;
    engine::Ref<engine::SceneObject> targetObjectT;
    float objectTranformDuration = 0.5f;
    engine::Ease objectTransformEase = engine::Ease::InOutSine;
    engine::Ref<engine::SceneObject> tutorialObject;
    // The scale worldUI returns to after a game.
    engine::Vec3 worldUIRestScale{0.01f, 0.01f, 0.01f};

    void StartGame();
    void EndGameFromUI();
    // ILandObject: nothing to do when the land opens.
    void OnLandActivated() override {}
    TileType PlacedOn() const override { return TileType::Minigame; }
    int PlacedObjectId() const override { return id; }

    std::string SaveKey() const { return SavePrefix + std::to_string(id); }
    float Cooldown() const { return _cooldown; }
    bool CanActivate() const { return _canActivate; }
    bool IsActive() const { return _active; }
    bool IsHintShown() const;
    // The kind of toy ("spinner", "bean", "soap").
    virtual const char* Kind() const = 0;

    // The cooldown, read when the toy wakes.
    void LoadData() override {}
    void SaveData() override { SaveCooldown(); }
    void DeleteData() override {}
    SnapshotPart SnapshotSection() const override { return {SnapshotName, true}; }
    engine::Json Snapshot() const override;

protected:
    bool active() const { return _active; }
    bool canActivate() const { return _canActivate; }
    void TurnOnTutorial(float delay);
    void TurnOffTutorial();
    void UpdateProgress(float progress);
    PlayerController* Player() const;

    virtual void OnGameStart() = 0;
    virtual void OnGameEnd() = 0;

    void OnWake() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void EndGame();
    void SetCooldownRing();
    void SaveCooldown() const;
    void Record(const char* action) const;
    void BeginPlay();
    // The on-screen stick is put away while a toy is played: the player stands still, and a
    // finger on the toy must not drag it.
    void HideJoystick();
    void ShowJoystick();
    static engine::Routine ShowHintLater(engine::Ref<Minigame> self, float delay);

    engine::Transient<bool> _canActivate = false;
    engine::Transient<bool> _active = false;
    engine::Transient<bool> _initialized = false;
    engine::Transient<bool> _movingIn = false;  // the toy is on its way to the display spot
    engine::Transient<engine::Ref<PlayerController>> _player;
    engine::Transient<engine::Ref<MinigameUIController>> _minigameUI;
    engine::Transient<engine::Ref<engine::Volume>> _volume;
    engine::Transient<engine::Ref<engine::SceneObject>> _hiddenJoystick;
    float _prevProgress = 0;
    engine::Vec3 _initialPosition;
    engine::Vec3 _initialRotation;
    float _cooldown = 0;
    engine::Transient<engine::RoutineHandle> _tutorialRoutine;
    engine::Transient<bool> _woken = false;
    engine::Transient<bool> _won = false;  // the game being ended paid its reward
};
