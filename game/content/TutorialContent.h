#pragma once

struct WorldSceneContext;
class PortalGenerator;

// The editor-set values of the tutorial: its steps and the looks of its arrow and marker.
inline constexpr const char* TutorialValuesPath = "Scene/tutorial";

// The tutorial controller with its steps, the navigator arrow that rides with the player and the
// marker on the target tile; and the reminders' generator.
void BuildTutorialContent(WorldSceneContext& context, PortalGenerator& portals);
