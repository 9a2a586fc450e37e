#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine
class GiantPopItIslandCounter;
class GiantPopItIslandTimer;
class GiantPopItPanelController;
class PlayerController;

// A timed challenge off the grid: a portal puts the player on startingPoint and starts the stage;
// after a "3, 2, 1, Start!" countdown the player pops the giant panel against the timer. Clearing
// it or running out of time shows its picture for a while, then the stage closes and
// OnGiantPopItIslandDone takes the player back. The clear does not stop the timer, so a clear
// just before the end is followed by the failure picture too.
class GiantPopItIsland : public engine::Component {
public:
    ENGINE_COMPONENT(GiantPopItIsland)
    enum class Stage { Idle, Countdown, Running, Cleared, Failed };
    static constexpr const char* SnapshotSection = "giantIslands";
    static constexpr const char* CountdownTexts[] = {"3", "2", "1", "Start!"};

    engine::Transient<engine::Event<>> OnGiantPopItIslandDone;
    int islandIndex = 0;
    engine::Ref<engine::SceneObject> startingPoint;
    engine::Ref<engine::Text> startCounterText;
    engine::Ref<engine::SceneObject> clearUIImage;
    engine::Ref<engine::SceneObject> failedUIImage;
    engine::Ref<engine::SceneObject> parentCanvas;
    engine::Ref<PlayerController> playerController;
    engine::Ref<GiantPopItPanelController> giantPopIt;
    engine::Ref<GiantPopItIslandTimer> giantPopItIslandTimer;
    engine::Ref<GiantPopItIslandCounter> giantPopItIslandCounter;
    float counterDelayDuration = 1;
    float failedDelayDuration = 2;
    float clearDelayDuration = 2;

    void StartGiantPopItStage();
    void CloseGiantPopItStage();
    Stage GetStage() const { return _stage; }
    engine::Json Snapshot() const;

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    void StartSequence();
    void ClearSequence();
    void FailureSequence();
    void SetCanMove(bool canMove) const;
    void Record(const char* action) const;
    void ListenToTimer();
    static void RegisterSnapshot();

    engine::Transient<Stage> _stage{Stage::Idle};
    engine::Transient<engine::EventKey> _timeOverKey;
    engine::Transient<engine::EventKey> _clearKey;
    engine::Transient<bool> _clearListening;
    engine::Transient<bool> _timerListening;
    engine::Transient<engine::Sequence> _startSequence;
};

const char* GiantStageName(GiantPopItIsland::Stage stage);
