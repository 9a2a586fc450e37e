/*
 * Loads a scene additively as a loading task, which listens for the scene-loaded event, starts the
 * load and finishes inside the handler.
 */
#include "game/boot/WorldSceneManager.h"

#include "engine/Console.h"
#include "engine/Scenes.h"
#include "game/boot/LoadingManager.h"

void WorldSceneManager::WorldSceneLoadingTask::StartTask() {
    engine::Scenes& scenes = engine::Scenes::Current();
    // Add returns the key only once the lambda exists, so both reach it through this shared
    // pointer.
    auto key = std::make_shared<engine::EventKey>();
    auto self = shared_from_this();
    *key = scenes.SceneLoaded.Add([self, key](engine::Scene& scene) {
        engine::Scenes& current = engine::Scenes::Current();
        current.SceneLoaded.Remove(*key);
        current.SetActiveScene(scene);
        self->OnTaskDone.Raise();
    });
    if (!scenes.LoadAdditiveAsync(_sceneName)) {
        // Left subscribed, the handler would answer the next scene to load, so it goes before the
        // failure is raised.
        scenes.SceneLoaded.Remove(*key);
        OnTaskFailed.Raise("the scene '" + _sceneName + "' is not registered");
    }
}

std::shared_ptr<ILoadingTask> WorldSceneManager::GetWorldSceneLoadingTask(const std::string& sceneName) const {
    return std::make_shared<WorldSceneLoadingTask>(sceneName);
}

void WorldSceneManager::LoadWorldScene(const std::string& sceneName) {
    LoadingManager* manager = loadingManager.Get();
    if (!manager) {
        engine::Console::Error("WorldSceneManager has no loading manager; '" + sceneName + "' is not loaded");
        return;
    }
    manager->StartLoadingSequence({GetWorldSceneLoadingTask(sceneName)});
}
