#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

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
};

// The parts of the world scene that the other game folders supply, built after the world, its
// tiles, walls parent, camera and decorations and before the first frame. Each folder adds its
// builder call in SceneTemplates.cpp, in this order: the player (with AddPurchaser), pop-it
// panel templates, shop, storage and minigame templates, the HUD and the popups.
void BuildSceneTemplates(WorldSceneContext& context);
