#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

class PlayerController;
class SceneValues;
class World;
class WorldGenerator;

// What a part of the world scene gets while the scene is built: the world object with its
// generator (whose template lists the part fills; the first template of a list is the
// fallback) and the scene's values.
struct WorldSceneContext {
    engine::Scene& scene;
    engine::SceneObject& worldObject;
    World& world;
    WorldGenerator& generator;
    const SceneValues& values;
    // Filled in as the parts are built: the player, and the canvas the popups live on.
    PlayerController* player = nullptr;
    engine::SceneObject* popupCanvas = nullptr;
};

// The parts of the world scene that the other game folders supply, built after the world, its
// tiles, walls parent, camera and decorations and before the first frame. Each folder adds its
// builder call in SceneTemplates.cpp, in this order: the player (with AddPurchaser), pop-it
// panel templates, shop, storage and minigame templates, the HUD and the popups, then the
// features that use them all: portals and the giant islands, pickups and shrines, the tutorial
// and the reminders.
void BuildSceneTemplates(WorldSceneContext& context);
