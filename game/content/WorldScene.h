#pragma once

namespace engine {
class Scene;
}

// The editor-set values of the world scene.
inline constexpr const char* WorldSceneValuesPath = "Scene/World";

// The world scene "0826_internal", loaded additively by the boot: the physics layers, the world
// object with its generator, path finder and tile templates, the walls' parent, the follow
// camera, the decorations, then the parts of SceneTemplates (player, panels, buildings, HUD).
void BuildWorldScene(engine::Scene& scene);
