/*
 * Ties the boot and world scene names to their builder functions and starts the game in the boot
 * scene, so registering has to come before starting.
 */
#include "game/content/GameScenes.h"

#include "engine/Scenes.h"
#include "game/boot/SystemLoader.h"
#include "game/content/BootScene.h"
#include "game/content/WorldScene.h"

void RegisterGameScenes(engine::Scenes& scenes) {
    scenes.Register(BootSceneName, &BuildBootScene);
    scenes.Register(SystemLoader::WorldSceneName, &BuildWorldScene);
}

void StartGame(engine::Scenes& scenes) {
    if (engine::Scene* boot = scenes.LoadNow(BootSceneName)) scenes.SetActiveScene(*boot);
}

bool GameBootFailed() { return SystemLoader::BootFailed(); }
