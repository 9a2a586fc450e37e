#pragma once

struct WorldSceneContext;
class PortalGenerator;

// The editor-set values of the portals and the giant islands.
inline constexpr const char* PortalValuesPath = "Scene/portal";

// The portal generator with its portal template, the portal popup "portal" (on the popup canvas),
// the player's PortalHandler and the three giant pop-it islands off the grid, each with its floor,
// walls, starting point, giant panel and stage canvas.
PortalGenerator& BuildPortalContent(WorldSceneContext& context);
