#pragma once
#include <memory>
#include <string>

#include "engine/Object.h"
#include "game/boot/ILoadingTask.h"
#include "game/tl/Singleton.h"

class LoadingManager;

// Loads world scenes additively behind the loading screen.
class WorldSceneManager : public Orvane::TL::Singleton<WorldSceneManager> {
public:
    ENGINE_COMPONENT(WorldSceneManager)

    // Subscribes to the scene-loaded notification, starts an additive load and, at the first
    // notification after that, makes the loaded scene the active one and reports done. A scene
    // that is not registered fails the task.
    class WorldSceneLoadingTask : public ILoadingTask, public std::enable_shared_from_this<WorldSceneLoadingTask> {
    public:
        explicit WorldSceneLoadingTask(std::string sceneName) : _sceneName(std::move(sceneName)) {}
        void StartTask() override;
        std::string Name() const override { return "WorldSceneLoadingTask"; }

    private:
        std::string _sceneName;
    };

    engine::Ref<LoadingManager> loadingManager;

    // A new task for the scene; not started.
    std::shared_ptr<ILoadingTask> GetWorldSceneLoadingTask(const std::string& sceneName) const;
    // A one-task sequence through the loading manager, with the loading screen up meanwhile.
    void LoadWorldScene(const std::string& sceneName);
};
