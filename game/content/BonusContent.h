#pragma once

struct WorldSceneContext;
class PortalGenerator;

// The editor-set values of the pickups and the superpower shrines.
inline constexpr const char* BonusValuesPath = "Scene/bonus";

// The lucky generator with the pickup generator and its two pickup templates (each with its
// popup), the superpower shrines on their cells with their popups "superpower_N" (on the popup
// canvas), and the player's SuperPowerController with the pop tool's cord and glow.
void BuildBonusContent(WorldSceneContext& context, PortalGenerator& portals);
