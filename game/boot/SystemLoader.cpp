/*
 * Boots the game: it records whether this is the first launch, then gives the LoadingManager an
 * ordered list of tasks, from the SDK and its consent question through databases, saved data and
 * event tracking to the world scene and a closing wait. The nested task classes adapt coroutines,
 * plain functions and timed waits to the done and failed events the manager listens for. A failed
 * step comes back through OnLoadingFailed, which quits the engine only when it has no backend.
 */
#include "game/boot/SystemLoader.h"

#include <exception>

#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "framework/core/Core.h"
#include "framework/privacy/IConsentService.h"
#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "game/ads/InterstitialAdsPlayer.h"
#include "game/ads/QVSDKEventTracker.h"
#include "game/ads/QVSDKInitializer.h"
#include "game/boot/GameContext.h"
#include "game/boot/GameDataLoader.h"
#include "game/boot/LoadingManager.h"
#include "game/boot/WorldSceneManager.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameConfig.h"
#include "game/data/HelperDatabase.h"
#include "game/data/PopItGroupDatabase.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/StoreDatabase.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/ui/OptionSystem.h"
#include "sdk/QVSDK.h"

namespace {

// Whether the player has yet to answer the privacy policy. Without a consent service (the
// framework did not start) there is nobody to ask, and the boot goes on without the consent step.
bool PrivacyPolicyUnanswered() {
    auto consent = Strova::Core::GetService<Strova::Privacy::IConsentService>();
    if (!consent) {
        engine::Console::Warning("LoadQVSDK: there is no consent service; the privacy policy is not asked");
        return false;
    }
    // Only an Unknown status leads to the question; any other answer on record skips it.
    return consent->GetConsentStatus(Strova::Privacy::ConsentType::PrivacyPolicy) == Strova::Privacy::ConsentStatus::Unknown;
}

// The content of an exception_ptr can be reached only by rethrowing it. The pointer must not be
// null, which the caller checks.
std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

}  // namespace

// ---- LoadQVSDK

engine::Task<void> SystemLoader::LoadQVSDK::Run(std::shared_ptr<LoadQVSDK> self) {
    engine::SceneObject& holder = engine::Scenes::Current().Create("QVDSKInitializer");
    holder.AddComponent<QVSDKInitializer>().Initialize();
    // When the question is needed, the two ad classes below are not initialized until ShowConsent
    // has finished.
    if (PrivacyPolicyUnanswered()) {
        engine::Task<void> consent = Talvane::HyperCasual::QVSDK::ShowConsent();
        co_await consent;
    }
    ConditionedQVSDKInterstitial::Initialize();
    InterstitialAdsPlayer::Initialize();
    // An exception thrown earlier skips this line and reaches the continuation set in StartTask,
    // which raises the failure instead.
    self->OnTaskDone.Raise();
}

void SystemLoader::LoadQVSDK::StartTask() {
    engine::Task<void> run = Run(shared_from_this());
    // Weakly: the continuation lives in the state, and a run that never ends (no consent answer
    // before the app quits) must not keep itself alive.
    std::weak_ptr<engine::Task<void>::State> weakState = run.GetState();
    // The continuation holds the task object itself strongly, so OnTaskFailed still exists when an
    // error has to be raised.
    auto self = shared_from_this();
    run.OnCompleted([weakState, self] {
        auto state = weakState.lock();
        if (!state) return;
        // The error is copied out under the lock and raised after its release, so no failure
        // handler runs while the state is locked.
        std::exception_ptr error;
        {
            std::lock_guard lock(state->mutex);
            error = state->error;
        }
        // Success raises nothing here, because Run has already raised OnTaskDone.
        if (error) self->OnTaskFailed.Raise(Describe(error));
    });
}

// ---- LoadDatabase

void SystemLoader::LoadDatabase::StartTask() {
    // Every table is registered before the done event, and GameDataLoader is the next task, so the
    // totals load with all of them in place. ProgressReset::ForgetSession clears the center again,
    // and the next boot registers new instances.
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    DatabaseCenter::Register(std::make_shared<WorldDatabase>());
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>());
    DatabaseCenter::Register(std::make_shared<TileDatabase>());
    DatabaseCenter::Register(std::make_shared<StoreDatabase>());
    DatabaseCenter::Register(std::make_shared<StorageUpgradeDatabase>());
    DatabaseCenter::Register(std::make_shared<HelperDatabase>());
    DatabaseCenter::Register(std::make_shared<StorageDatabase>());
    DatabaseCenter::Register(std::make_shared<PopItGroupDatabase>());
    DatabaseCenter::Register(std::make_shared<ExtraCoinDatabase>());
    OnTaskDone.Raise();
}

// ---- ActionLoadingTask

void SystemLoader::ActionLoadingTask::StartTask() {
    // An empty action counts as done. An exception from the action is not caught here; it leaves
    // StartTask, and LoadingManager turns it into a failed step.
    if (_loadingAction) _loadingAction();
    OnTaskDone.Raise();
}

// ---- DelayLoader

engine::Routine SystemLoader::DelayLoader::Wait(std::shared_ptr<DelayLoader> self) {
    // The coroutine's own copy of self keeps the task alive through the wait.
    co_await engine::WaitSeconds(Seconds);
    self->OnTaskDone.Raise();
}

void SystemLoader::DelayLoader::StartTask() {
    // The wait needs a live component to run on. It is looked up only when this step starts,
    // because it may have been destroyed since the list was built.
    engine::Component* mb = _mb.Get();
    if (!mb) {
        OnTaskFailed.Raise("the component that runs the wait is gone");
        return;
    }
    // A wait that never started would never raise done, and the sequence would hang at this step
    // without an error.
    if (!mb->StartRoutine(Wait(shared_from_this())))
        OnTaskFailed.Raise("the wait could not start on " + mb->Owner().name);
}

// ---- SystemLoader

void SystemLoader::OnStart() {
    _bootFailed = false;
    engine::Time::SetTargetFrameRate(TargetFrameRate);
    // The snapshot can be taken after this component is gone; Snapshot then gets null and reports
    // the loading as "none".
    engine::StateSnapshot::Register("boot", [self = engine::Ref<SystemLoader>(this)] { return Snapshot(self.Get()); });

    engine::Preferences& prefs = engine::Preferences::Current();
    // Read before the key is set below; the other way round, no launch would ever count as the
    // first.
    GameContext::SetIsFirstSession(!prefs.HasKey(KEY_FIRST_SESSION));
    // Written through at once: a launch killed while loading still makes the next one a later session.
    // The background writer lands it while the loading goes on; reads of the file wait for it.
    prefs.SetInt(KEY_FIRST_SESSION, 1);
    {
        engine::AtomicWriteBatch batch;
        prefs.Save();
    }

    // The reference set on this component wins; the singleton is the fallback.
    WorldSceneManager* scenes = worldSceneManager.Get();
    if (!scenes) scenes = &WorldSceneManager::Instance();
    // The tasks are only built here and run later, in this order: the databases are registered
    // before the saved totals load, and the world scene comes after both.
    LoadingManager::TaskList tasks{
        std::make_shared<LoadQVSDK>(),
        std::make_shared<LoadDatabase>(),
        std::make_shared<GameDataLoader>(),
        std::make_shared<ActionLoadingTask>(&QVSDKEventTracker::Initialize, "QVSDKEventTracker.Initialize"),
        scenes->GetWorldSceneLoadingTask(WorldSceneName),
        std::make_shared<DelayLoader>(*this),
    };

    // Done before the sequence starts, so the options are already set up while the tasks run.
    if (optionSystem) optionSystem->Initialize();
    else engine::Console::Error("SystemLoader has no option system; the stored options are not applied");

    LoadingManager* manager = loadingManager.Get();
    if (!manager) {
        engine::Console::Error("SystemLoader has no loading manager; the game cannot load");
        QuitWithoutWindow();
        return;
    }
    // Hooked up before the start, because a task may fail inside StartLoadingSequence and the
    // event would be missed.
    manager->OnSequenceFailed.Add(this, &SystemLoader::OnLoadingFailed);
    manager->StartLoadingSequence(std::move(tasks));
}

engine::Json SystemLoader::Snapshot(const SystemLoader* loader) {
    engine::Json out = engine::Json::object();
    out["firstSession"] = GameContext::IsFirstSession();
    const LoadingManager* manager = loader ? loader->loadingManager.Get() : nullptr;
    // Failed is tested before running, because Fail also drops the sequence and the state would
    // otherwise read "complete".
    out["loading"] = !manager ? "none" : manager->HasFailed() ? "failed" : manager->IsRunning() ? "running" : "complete";
    if (manager && manager->HasFailed()) out["failure"] = manager->FailureMessage();
    return out;
}

// The arguments go unused because the manager has already logged the error and put it in its
// failure text.
void SystemLoader::OnLoadingFailed(const ILoadingTask&, const std::string&) { QuitWithoutWindow(); }

void SystemLoader::QuitWithoutWindow() {
    engine::Engine& engine = engine::Engine::Current();
    if (engine.GetBackend()) return;  // the window keeps the failure on screen
    // Set before the quit is sent, so it is already true when the quit is handled.
    _bootFailed = true;
    // Without a backend there is no screen to keep the failure on, so the engine is asked to quit
    // rather than stay up with a boot that has stopped.
    engine.SendQuit();
}
