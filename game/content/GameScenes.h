#pragma once

namespace engine {
class Scenes;
}

inline constexpr const char* BootSceneName = "boot";

// Registers the game's scenes: the boot scene and the world scene "0826_internal".
void RegisterGameScenes(engine::Scenes& scenes);
// Loads the boot scene and makes it the active scene; the boot starts with the next frame.
void StartGame(engine::Scenes& scenes);
// A loading task failed in a run without a window (the program then exits with a failure).
bool GameBootFailed();
