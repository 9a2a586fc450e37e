#pragma once

namespace engine {
class Scenes;
}

// A small scene for the end-to-end tests until the game's own exist, loaded with --scene e2e_test:
// a cube, a camera looking at it, a button that pops a sound, a joystick, and a probe that reports
// what the tests look for as events.
inline constexpr const char* TestSceneName = "e2e_test";
inline constexpr const char* TestButtonId = "e2e_button";

void RegisterTestScene(engine::Scenes& scenes);
