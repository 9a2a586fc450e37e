#pragma once

struct WorldSceneContext;

// The editor-set values of the gameplay content.
inline constexpr const char* PlayValuesPath = "Scene/play";

// The gameplay parts of the world scene, in this order: the player and its joystick, the pop-it
// panel templates, the shop, storage (three helpers each) and minigame templates, the storage
// upgrade popup, the minigame controls of the HUD and the minigames' screen effect.
void BuildPlayContent(WorldSceneContext& context);
