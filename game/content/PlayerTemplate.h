#pragma once

class PlayerController;
class SceneValues;
struct WorldSceneContext;

// The player's character at its spawn point (tag and body layer "Player"): its body, controller,
// joystick input, animators and arm solvers, the pop tool 0.7 ahead on "Popper" and the
// purchaser; and the on-screen joystick it steers with.
PlayerController& BuildPlayer(WorldSceneContext& context, const SceneValues& play);
