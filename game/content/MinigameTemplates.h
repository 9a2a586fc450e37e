#pragma once
#include <vector>

#include "engine/Object.h"

class IslandObject;
class MinigameUIController;
class SceneValues;

// The minigame templates of "minigames" (matched on their id). Each is a fidget spinner for now,
// the bean's and the soap's ids included, so every minigame tile keeps its own id, reward and
// saved cooldown: a trigger area, the toy on its stand, its display spot and close-up camera,
// the cooldown ring above it and the hint.
std::vector<engine::Ref<IslandObject>> BuildMinigameTemplates(const SceneValues& play);
// The HUD's minigame controls ("minigame_start", the overlay with "minigame_leave") and the
// screen effect blended in while a game runs.
MinigameUIController& BuildMinigameUI(const SceneValues& play);
