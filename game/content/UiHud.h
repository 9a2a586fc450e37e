#pragma once

class UIController;
class SceneValues;

// The HUD canvas "InGameUI": coin and land counters, the resource list, the settings button and
// the flying-icon templates (pooled by UIController when it wakes).
UIController& BuildHud(const SceneValues& hud);
