/*
 * Moves an index through tutorialSteps, keeps it in Preferences and points arrows at the tile each
 * step wants bought. OnStart restores the index and begins once the world is generated. PlayStep
 * prepares the arrows, and a LandUnlocked event for the step's tile leads to CompleteCurrentStep,
 * which stores the next index and calls PlayStep again. At most one event of the target tile is
 * watched at a time, just to change how the navigator shows. A separate rule, begun by the
 * purchase of PortalRuleTile, places portals.
 */
#include "game/world/TutorialController.h"

#include <climits>
#include <limits>

#include "engine/Console.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/StateSnapshot.h"
#include "game/boot/GameContext.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandTile.h"
#include "game/world/PortalGenerator.h"
#include "game/world/PurchaseSlot.h"
#include "game/world/TutorialNavigatorArrow.h"
#include "game/world/TutorialTileArrow.h"
#include "game/world/World.h"

std::vector<TutorialController::TutorialStepData> TutorialController::ParseSteps(std::string_view text,
                                                                                 std::string_view source) {
    std::vector<TutorialStepData> steps;
    std::string error;
    std::optional<engine::Json> root = engine::ParseJson(text, &error);
    const std::string where(source);
    if (!root || !root->is_object() || !root->contains("steps") || !(*root)["steps"].is_array()) {
        engine::Console::Error("The tutorial steps '" + where + "' are no object with a list of steps" +
                               (error.empty() ? "" : " (" + error + ")") + "; there is no tutorial");
        return steps;
    }
    const engine::Json& list = (*root)["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::Json& item = list[i];
        const auto name = item.is_object() ? item.find("name") : item.end();
        const auto tile = item.is_object() ? item.find("targetTile") : item.end();
        // The order matters: the iterators are read only after they are known to point at an
        // entry. The number is checked as 64 bits before it is narrowed, so 3000000000 is left out
        // instead of wrapping to another tile id.
        const bool good = item.is_object() && name != item.end() && name->is_string() && tile != item.end() &&
                          tile->is_number_integer() && tile->get<int64_t>() >= std::numeric_limits<int>::min() &&
                          tile->get<int64_t>() <= std::numeric_limits<int>::max();
        if (!good) {
            engine::Console::Error("The tutorial step " + std::to_string(i) + " of '" + where +
                                   "' needs a text name and an integer targetTile; left out");
            // A skipped entry moves the later ones up by one in the result, and step indexes count
            // the result, not the JSON list.
            continue;
        }
        steps.push_back({name->get<std::string>(), static_cast<int>(tile->get<int64_t>())});
    }
    return steps;
}

// Null once the index is past the last step, which the other methods use as the sign that the
// tutorial is over. The pointer leads into tutorialSteps, so it lasts only while that vector is
// unchanged.
const TutorialController::TutorialStepData* TutorialController::CurrentStep() const {
    const int index = _tutorialStepIndex;
    return index >= 0 && index < static_cast<int>(tutorialSteps.size()) ? &tutorialSteps[static_cast<size_t>(index)] : nullptr;
}

void TutorialController::OnStart() {
    engine::StateSnapshot::Register(SnapshotSection, [ref = engine::Ref<TutorialController>(this)] {
        const TutorialController* tutorial = ref.Get();
        return tutorial ? tutorial->Snapshot() : engine::Json::object();
    });
    engine::Preferences& preferences = engine::Preferences::Current();
    int stored = preferences.GetInt(KEY_TUTORIAL_STEP, 0);
    // INT_MIN serves as a second default: getting it back for a key that exists means the value
    // could not be read as an int.
    if (preferences.HasKey(KEY_TUTORIAL_STEP) && preferences.GetInt(KEY_TUTORIAL_STEP, INT_MIN) == INT_MIN) {
        engine::Console::Warning("The stored tutorial step is no whole number; starting at 0");
        stored = 0;
    } else if (stored < 0) {
        // Read as is, it would index before the first step.
        engine::Console::Warning("The stored tutorial step " + std::to_string(stored) + " is negative; starting at 0");
        stored = 0;
    }
    _tutorialStepIndex = stored;
    // An index equal to the number of steps means all are done: with 5 steps, a stored 5 skips to
    // the shutdown below. An empty list ends there too.
    if (_tutorialStepIndex < static_cast<int>(tutorialSteps.size())) {
        World* w = world.Get();
        // PlayStep passes a step whose tile it cannot find, so the first one must wait until the
        // world is generated.
        if (w && w->IsGenerated) {
            InitiateTutorial();
        } else if (w) {
            engine::Ref<TutorialController> self(this);
            _generatedKey = w->OnGeneratingDone.Add([self] {
                if (TutorialController* tutorial = self.Get()) tutorial->InitiateTutorial();
            });
        } else {
            engine::Console::Error("The tutorial has no world", &Owner());
        }
        // Also taken without a world: the tutorial then does not begin, and the stored index is
        // kept.
        return;
    }
    Owner().SetActive(false);
    if (TutorialNavigatorArrow* navigator = tutorialNavigatorArrow.Get()) navigator->Owner().SetActive(false);
    if (TutorialTileArrow* marker = tutorialTileArrow.Get()) marker->Owner().SetActive(false);
    GameContext::SetIsTutorialCompleted(true);
}

void TutorialController::OnDestroy() {
    if (_listeningToLands) Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::LandUnlocked>(_landKey);
    if (World* w = world.Get()) w->OnGeneratingDone.Remove(_generatedKey);
    StopWatchingTarget();
    // The section is registered in OnStart, so a controller that never started has none to take
    // away.
    if (WasStarted()) engine::StateSnapshot::Unregister(SnapshotSection);
}

void TutorialController::InitiateTutorial() {
    // The wait for the world is over; a later OnGeneratingDone must not begin the tutorial again.
    if (World* w = world.Get()) w->OnGeneratingDone.Remove(_generatedKey);
    if (TutorialNavigatorArrow* navigator = tutorialNavigatorArrow.Get()) {
        navigator->Owner().SetActive(true);
        if (engine::SceneObject* p = player.Get()) {
            engine::Transform& t = navigator->GetTransform();
            // The navigator travels with the player until the last step is done, when
            // CompleteCurrentStep takes it back under this object.
            t.SetParent(&p->GetTransform(), false);
            t.SetLocalPosition(engine::Vec3::Zero());
        }
    }
    // A second call must not subscribe twice, or one purchase would be handled two times.
    if (!_listeningToLands) {
        _landKey = Orvane::TL::EventBroadcaster::Subscribe<GameEvents::LandUnlocked>(this, &TutorialController::OnLandUnlocked);
        _listeningToLands = true;
    }
    // Comes after the subscription: if this step and the rest are already done, the chain ends the
    // tutorial and has to find the subscription to remove it.
    if (const TutorialStepData* step = CurrentStep()) PlayStep(*step);
}

// Both kinds of watch share _targetKey, and the two flags tell which event the key belongs to.
// Calling this with nothing watched does no harm.
void TutorialController::StopWatchingTarget() {
    IslandTile* tile = _watchedTarget->Get();
    if (tile && _watchingLockMode && tile->purchaseSlot) tile->OnLockModeChanged().Remove(_targetKey);
    if (tile && _watchingState) tile->OnStateChanged.Remove(_targetKey);
    _watchingLockMode = false;
    _watchingState = false;
    _watchedTarget = engine::Ref<IslandTile>();
}

// Sets the arrows for the step and returns; the step is finished later by OnLandUnlocked. It is
// finished here only when the tile is missing or already unlocked, and CompleteCurrentStep may
// then call back into this method for the next one.
void TutorialController::PlayStep(const TutorialStepData& step) {
    StopWatchingTarget();
    World* w = world.Get();
    IslandTile* target = w ? w->GetIslandTile(step.targetTile) : nullptr;
    if (!target) {
        // A step that names no tile of this world cannot be done: it is passed, so the tutorial
        // cannot hang on it.
        engine::Console::Error("The tutorial step " + step.name + " names no tile of the world (" +
                                   std::to_string(step.targetTile) + "); it counts as done",
                               &Owner());
        CompleteCurrentStep();
        return;
    }
    // The purchase is already made, so waiting for its event could hold the tutorial here.
    if (target->IsUnlocked()) {
        CompleteCurrentStep();
        return;
    }
    TutorialNavigatorArrow* navigator = tutorialNavigatorArrow.Get();
    if (TutorialTileArrow* marker = tutorialTileArrow.Get()) {
        marker->Owner().SetActive(true);
        marker->GetTransform().SetPosition(target->GetTransform().Position());
    }
    engine::Ref<TutorialController> self(this);
    // While the tile still asks for lands, there is nothing to pay, so the navigator is hidden
    // until the lock mode changes.
    if (target->purchaseSlot && target->GetLockMode() == PurchaseSlot::LockMode::Land) {
        if (navigator) navigator->SetInvisibleMode(true);
        _watchedTarget = engine::Ref<IslandTile>(target);
        _watchingLockMode = true;
        _targetKey = target->OnLockModeChanged().Add([self](PurchaseSlot::LockMode) {
            TutorialController* tutorial = self.Get();
            if (!tutorial) return;
            // Ends the watch after the first change, whatever the new mode is.
            tutorial->StopWatchingTarget();
            if (TutorialNavigatorArrow* arrow = tutorial->tutorialNavigatorArrow.Get()) arrow->SetInvisibleMode(false);
        });
    } else if (target->GetState() == IslandTile::State::Invisible) {
        if (navigator) navigator->SetStickMode(true);
        _watchedTarget = engine::Ref<IslandTile>(target);
        _watchingState = true;
        _targetKey = target->OnStateChanged.Add([self](IslandTile::State) {
            TutorialController* tutorial = self.Get();
            if (!tutorial) return;
            tutorial->StopWatchingTarget();
            if (TutorialNavigatorArrow* arrow = tutorial->tutorialNavigatorArrow.Get()) arrow->SetStickMode(false);
        });
    }
}

void TutorialController::OnLandUnlocked(const GameEvents::LandUnlocked& ev) {
    if (!ev.tile) return;
    const TutorialStepData* step = CurrentStep();
    // Purchases of other tiles leave the step as it is. Should the player buy a later step's tile
    // early, PlayStep passes that step when its turn comes.
    if (step && ev.tile->id == step->targetTile) CompleteCurrentStep();
    // Checked apart from the steps, since this tile need not be the current target. The flag is
    // set only when the gate has a slot, and it keeps a second listener from placing a portal
    // twice per switch.
    if (ev.tile->id == PortalRuleTile && !_gateRuleSet) {
        World* w = world.Get();
        IslandTile* gate = w ? w->GetIslandTile(PortalGateTile) : nullptr;
        if (gate && gate->purchaseSlot) {
            _gateRuleSet = true;
            engine::Ref<TutorialController> self(this);
            // Not tied to the step watch, so StopWatchingTarget leaves it in place and it goes on
            // working after the last step. The Ref covers a controller that is gone by then.
            gate->OnLockModeChanged().Add([self](PurchaseSlot::LockMode mode) {
                if (TutorialController* tutorial = self.Get()) tutorial->OnGateLockModeChanged(static_cast<int>(mode));
            });
        }
    }
}

void TutorialController::OnGateLockModeChanged(int mode) {
    // A switch back to Land places nothing.
    if (mode != static_cast<int>(PurchaseSlot::LockMode::Coin)) return;
    World* w = world.Get();
    IslandTile* spot = w ? w->GetIslandTile(PortalSpotTile) : nullptr;
    if (PortalGenerator* portals = portalGenerator.Get(); portals && spot) portals->GeneratePortal(*spot);
}

// Broadcasts TutorialCompleted for each step, passed ones included, not just at the end of the
// tutorial. With the tiles of steps 0 and 1 already owned, a start at 0 stores 1, then 2, and
// stops in PlayStep for step 2.
void TutorialController::CompleteCurrentStep() {
    StopWatchingTarget();
    if (TutorialNavigatorArrow* navigator = tutorialNavigatorArrow.Get()) navigator->ResetArrow();
    const int index = _tutorialStepIndex;
    const TutorialStepData* step = CurrentStep();
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::TutorialCompleted(step ? step->name : "", index));
    // Advanced after the broadcast, so its listeners still read the finished step from StepIndex.
    _tutorialStepIndex = index + 1;
    engine::Preferences& preferences = engine::Preferences::Current();
    preferences.SetInt(KEY_TUTORIAL_STEP, _tutorialStepIndex);
    // At once: a kill must not replay the step.
    preferences.Save();
    if (const TutorialStepData* next = CurrentStep()) {
        PlayStep(*next);
        return;
    }
    // No step is left. Next time OnStart reads the stored index and reaches the same end state
    // without playing anything.
    Owner().SetActive(false);
    if (TutorialNavigatorArrow* navigator = tutorialNavigatorArrow.Get()) {
        navigator->Owner().SetActive(false);
        navigator->GetTransform().SetParent(&GetTransform(), false);
    }
    if (TutorialTileArrow* marker = tutorialTileArrow.Get()) marker->Owner().SetActive(false);
    GameContext::SetIsTutorialCompleted(true);
    if (_listeningToLands) Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::LandUnlocked>(_landKey);
    _listeningToLands = false;
}

// After the last step, name and target hold an empty Json. The arrow fields appear only while the
// tutorial is not completed and a navigator is set.
engine::Json TutorialController::Snapshot() const {
    const TutorialStepData* step = CurrentStep();
    const TutorialNavigatorArrow* navigator = tutorialNavigatorArrow.Get();
    engine::Json out = {{"step", _tutorialStepIndex.Get()},
                        {"steps", tutorialSteps.size()},
                        {"completed", GameContext::IsTutorialCompleted()}};
    out["name"] = step ? engine::Json(step->name) : engine::Json();
    out["target"] = step ? engine::Json(step->targetTile) : engine::Json();
    if (!GameContext::IsTutorialCompleted() && navigator) {
        out["arrow"] = navigator->HasArrow() ? "navigator" : "marker";
        out["arrowShown"] = navigator->IsArrowShown();
        out["stick"] = navigator->IsStickMode();
    }
    return out;
}
