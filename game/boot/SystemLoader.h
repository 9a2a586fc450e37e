#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "game/boot/ILoadingTask.h"

class LoadingManager;
class OptionSystem;
class WorldSceneManager;

// The boot: fixes the frame rate, records the first session, applies the options and runs the
// six loading tasks. When a task fails, the loading screen shows it; a run without a window
// logs it and quits, reporting the failure (BootFailed).
class SystemLoader : public engine::Component {
public:
    ENGINE_COMPONENT(SystemLoader)
    static constexpr const char* KEY_FIRST_SESSION = "first_session";
    static constexpr const char* WorldSceneName = "0826_internal";
    static constexpr int TargetFrameRate = 60;

    // Starts the SDK and settles the privacy-policy consent, then sets up the interstitials.
    class LoadQVSDK : public ILoadingTask, public std::enable_shared_from_this<LoadQVSDK> {
    public:
        void StartTask() override;
        std::string Name() const override { return "LoadQVSDK"; }

    private:
        static engine::Task<void> Run(std::shared_ptr<LoadQVSDK> self);
    };

    // Builds and registers every table, in the order their readers need them.
    class LoadDatabase : public ILoadingTask {
    public:
        void StartTask() override;
        std::string Name() const override { return "LoadDatabase"; }
    };

    // Calls the action, then reports done.
    class ActionLoadingTask : public ILoadingTask {
    public:
        ActionLoadingTask(std::function<void()> loadingAction, std::string name = "ActionLoadingTask")
            : _loadingAction(std::move(loadingAction)), _name(std::move(name)) {}
        void StartTask() override;
        std::string Name() const override { return _name; }

    private:
        std::function<void()> _loadingAction;
        std::string _name;
    };

    // Waits half a second of game time on a routine of _mb (a time scale of 0 holds it).
    class DelayLoader : public ILoadingTask, public std::enable_shared_from_this<DelayLoader> {
    public:
        static constexpr double Seconds = 0.5;
        explicit DelayLoader(engine::Component& mb) : _mb(&mb) {}
        void StartTask() override;
        std::string Name() const override { return "DelayLoader"; }

    private:
        static engine::Routine Wait(std::shared_ptr<DelayLoader> self);
        engine::Ref<engine::Component> _mb;
    };

    engine::Ref<LoadingManager> loadingManager;
    engine::Ref<WorldSceneManager> worldSceneManager;
    std::shared_ptr<OptionSystem> optionSystem;

    // A loading task of this process failed while no window showed it.
    static bool BootFailed() { return _bootFailed; }

protected:
    void OnStart() override;

private:
    void OnLoadingFailed(const ILoadingTask& task, const std::string& error);
    static void QuitWithoutWindow();
    // The "boot" section of the state snapshot: first session, how the loading stands.
    static engine::Json Snapshot(const SystemLoader* loader);

    static inline bool _bootFailed = false;
};
