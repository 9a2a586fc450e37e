/*
 * Runs one giant panel stage from its countdown to its close. StartGiantPopItStage resets panel,
 * counter and timer, then StartSequence counts down with the player held still and starts the
 * timer at the end. From there events lead on: the panel's OnAllPopItPopped calls ClearSequence,
 * the timer's OnTimeOver calls FailureSequence, and both wait for their delay and go through
 * CloseGiantPopItStage. The delayed callbacks hold a Ref and look the island up again when they
 * run, so one that finds no island does nothing.
 */
#include "game/play/GiantPopItIsland.h"

#include "engine/EventLog.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "game/play/GiantPopItIslandCounter.h"
#include "game/play/GiantPopItIslandTimer.h"
#include "game/play/GiantPopItPanelController.h"
#include "game/play/PlayerController.h"

// A value outside the enum falls through the switch and reads as "idle". Snapshot uses these
// names; Record is given its own action texts, such as "closed", which is not a stage.
const char* GiantStageName(GiantPopItIsland::Stage stage) {
    switch (stage) {
        case GiantPopItIsland::Stage::Idle: return "idle";
        case GiantPopItIsland::Stage::Countdown: return "countdown";
        case GiantPopItIsland::Stage::Running: return "running";
        case GiantPopItIsland::Stage::Cleared: return "cleared";
        case GiantPopItIsland::Stage::Failed: return "failed";
    }
    return "idle";
}

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void GiantPopItIsland::OnWake() {
    ListenToTimer();
    RegisterSnapshot();
}

// Called on wake and again at each stage start, so a timer reference that was empty on wake is
// still picked up. _timerListening keeps the handler from being added twice, which would run
// FailureSequence twice for one time-out.
void GiantPopItIsland::ListenToTimer() {
    GiantPopItIslandTimer* timer = giantPopItIslandTimer.Get();
    if (!timer || _timerListening) return;
    _timeOverKey = timer->OnTimeOver->Add(this, &GiantPopItIsland::FailureSequence);
    _timerListening = true;
}

// A key means something only while its flag is set, so each removal asks for both the live object
// and the flag.
void GiantPopItIsland::OnDestroy() {
    if (GiantPopItIslandTimer* timer = giantPopItIslandTimer.Get(); timer && _timerListening)
        timer->OnTimeOver->Remove(_timeOverKey);
    if (GiantPopItPanelController* panel = giantPopIt.Get(); panel && _clearListening)
        panel->OnAllPopItPopped->Remove(_clearKey);
}

void GiantPopItIsland::SetCanMove(bool canMove) const {
    if (PlayerController* player = playerController.Get()) player->canMove = canMove;
}

// A missing panel or timer is reported as 0, so the event has the same fields in every stage.
void GiantPopItIsland::Record(const char* action) const {
    const GiantPopItPanelController* panel = giantPopIt.Get();
    const GiantPopItIslandTimer* timer = giantPopItIslandTimer.Get();
    engine::EventLog::Emit("giant_island", {{"action", action},
                                            {"island", islandIndex},
                                            {"popped", panel ? panel->GetPoppedCount() : 0},
                                            {"total", panel ? panel->GetPopItCount() : 0},
                                            {"timeLeft", timer ? timer->TimeLeft() : 0.0f}});
}

void GiantPopItIsland::StartGiantPopItStage() {
    ListenToTimer();
    Show(parentCanvas, true);
    GiantPopItPanelController* panel = giantPopIt.Get();
    if (panel) panel->Initialize();
    if (GiantPopItIslandCounter* counter = giantPopItIslandCounter.Get(); counter && panel) counter->Initialize(*panel);
    if (GiantPopItIslandTimer* timer = giantPopItIslandTimer.Get()) {
        timer->Initialize();
        // isActive starts out true in the timer, so without this the time would already run down
        // during the countdown. Run() switches it on when play begins.
        timer->isActive = false;
    }
    // This subscription is meant for one stage: CloseGiantPopItStage drops it and clears the flag,
    // and the next start adds it again.
    if (panel && !_clearListening) {
        _clearKey = panel->OnAllPopItPopped->Add(this, &GiantPopItIsland::ClearSequence);
        _clearListening = true;
    }
    StartSequence();
}

void GiantPopItIsland::StartSequence() {
    _stage = Stage::Countdown;
    Record("countdown");
    SetCanMove(false);
    // A countdown still under way is dropped first; otherwise two of them would write the same
    // text and both would call Run().
    _startSequence->Kill();
    // Captures a Ref by value because the copies inside the sequence outlive this call.
    auto count = [ref = engine::Ref<GiantPopItIsland>(this)](int step) {
        GiantPopItIsland* island = ref.Get();
        if (!island) return;
        if (engine::Text* text = island->startCounterText.Get()) {
            text->Owner().SetActive(true);
            text->text = CountdownTexts[step];
        }
    };
    count(0);
    engine::Ref<GiantPopItIsland> ref(this);
    engine::Sequence sequence = engine::Tweens::CreateSequence();
    // With a counterDelayDuration of 1, "3" shows at once through count(0), "2" after 1 second,
    // "1" after 2 and "Start!" after 3; the last callback hides the text and starts play after 4.
    // The bound 4 has to match the length of CountdownTexts.
    for (int step = 1; step < 4; ++step) sequence.AppendInterval(counterDelayDuration).AppendCallback([count, step] { count(step); });
    sequence.AppendInterval(counterDelayDuration).AppendCallback([ref] {
        GiantPopItIsland* island = ref.Get();
        if (!island) return;
        if (engine::Text* text = island->startCounterText.Get()) text->Owner().SetActive(false);
        island->SetCanMove(true);
        island->_stage = Stage::Running;
        island->Record("running");
        if (GiantPopItIslandTimer* timer = island->giantPopItIslandTimer.Get()) timer->Run();
    });
    sequence.SetTarget(this);
    _startSequence = sequence;
}

// Reached from the pop that completes the panel. The player is held still while the picture shows,
// and the stage stays Cleared until the delayed close sets it to Idle.
void GiantPopItIsland::ClearSequence() {
    _stage = Stage::Cleared;
    Record("cleared");
    SetCanMove(false);
    Show(clearUIImage, true);
    engine::Ref<GiantPopItIsland> ref(this);
    engine::Tweens::CreateSequence()
        .AppendInterval(clearDelayDuration)
        .AppendCallback([ref] {
            GiantPopItIsland* island = ref.Get();
            if (!island) return;
            // Closing comes first here, so OnGiantPopItIslandDone is raised before movement is
            // given back; FailureSequence does these two in the opposite order.
            island->CloseGiantPopItStage();
            island->SetCanMove(true);
            Show(island->clearUIImage, false);
        })
        .SetTarget(this);
}

void GiantPopItIsland::FailureSequence() {
    _stage = Stage::Failed;
    Record("failed");
    SetCanMove(false);
    Show(failedUIImage, true);
    engine::Ref<GiantPopItIsland> ref(this);
    engine::Tweens::CreateSequence()
        .AppendInterval(failedDelayDuration)
        .AppendCallback([ref] {
            GiantPopItIsland* island = ref.Get();
            if (!island) return;
            Show(island->failedUIImage, false);
            island->SetCanMove(true);
            island->CloseGiantPopItStage();
        })
        .SetTarget(this);
}

// The listener, canvas and stage are all put back before the event is raised, so a handler that
// starts a stage straight away finds the island idle.
void GiantPopItIsland::CloseGiantPopItStage() {
    if (GiantPopItPanelController* panel = giantPopIt.Get(); panel && _clearListening)
        panel->OnAllPopItPopped->Remove(_clearKey);
    _clearListening = false;
    Show(parentCanvas, false);
    _stage = Stage::Idle;
    Record("closed");
    OnGiantPopItIslandDone->Raise();
}

engine::Json GiantPopItIsland::Snapshot() const {
    const GiantPopItPanelController* panel = giantPopIt.Get();
    const GiantPopItIslandTimer* timer = giantPopItIslandTimer.Get();
    const engine::SceneObject* canvas = parentCanvas.Get();
    return {{"island", islandIndex},
            {"stage", GiantStageName(_stage)},
            {"popped", panel ? panel->GetPoppedCount() : 0},
            {"total", panel ? panel->GetPopItCount() : 0},
            {"timeLeft", timer ? timer->TimeLeft() : 0.0f},
            {"canvas", canvas && canvas->ActiveSelf()}};
}

// One section covers all islands: the function captures nothing and searches the current scene
// each time it is asked, so it does not depend on which island registered it.
void GiantPopItIsland::RegisterSnapshot() {
    engine::StateSnapshot::Register(SnapshotSection, [] {
        engine::Json islands = engine::Json::array();
        for (const GiantPopItIsland* island : engine::Scenes::Current().FindObjectsOfType<GiantPopItIsland>(true))
            islands.push_back(island->Snapshot());
        return islands;
    });
}
