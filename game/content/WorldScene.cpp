/*
 * Assembles the world scene from the values resource. BuildWorldScene sets up the layers, then the
 * world object with its generator and tile templates, then the cameras and decorations, and passes
 * the finished pieces on to BuildSceneTemplates in a context. The order matters: later steps look
 * up layers by name, and decorations are placed through the world's origin.
 */
#include "game/content/WorldScene.h"

#include "engine/Camera.h"
#include "engine/Layers.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/VirtualCamera.h"
#include "game/content/SceneTemplates.h"
#include "game/content/SceneValues.h"
#include "game/content/WorldLayers.h"
#include "game/content/WorldTileTemplates.h"
#include "game/world/DecorationController.h"
#include "game/world/FollowCameraTarget.h"
#include "game/world/World.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldPathFinder.h"

namespace {

using engine::SceneObject;

// Creates two objects: the real camera with its lens settings, and a virtual camera that carries
// the follow offset, damping and pitch.
void BuildCamera(engine::Scenes& scenes, const SceneValues& camera) {
    SceneObject& mainObject = scenes.Create("Main Camera");
    mainObject.tag = "MainCamera";
    auto& main = mainObject.AddComponent<engine::Camera>();
    main.fieldOfView = camera.Float("fieldOfView", 40);
    main.nearClipPlane = camera.Float("nearClip", 0.3f);
    main.farClipPlane = camera.Float("farClip", 400);
    main.backgroundColor = camera.Colour("background", {0.56f, 0.83f, 0.96f, 1});

    SceneObject& followObject = scenes.Create("Follow Camera");
    auto& follow = followObject.AddComponent<engine::VirtualCamera>();
    follow.followOffset = camera.Vector("followOffset", {0, 15, -11});
    follow.positionDamping = camera.Vector("damping", {0.5f, 0.5f, 0.5f});
    // Pitch and offset belong together: with the fallbacks, a target 15 below and 11 ahead lies
    // atan(15 / 11), about 53.7 degrees, under the horizon, close to the pitch of 54. Changing one
    // alone moves the target off the middle of the view.
    followObject.GetTransform().SetEulerAngles({camera.Float("pitch", 54), 0, 0});
    followObject.GetTransform().SetPosition(follow.followOffset);
    followObject.AddComponent<FollowCameraTarget>();
}

// Each decoration sits on its cell (at most 1.5 off its centre); its first child is what shows
// once the cell's tile is unlocked.
void BuildDecorations(engine::Scenes& scenes, const World& world, const SceneValues& values) {
    SceneObject& parent = scenes.Create("Decorations");
    for (const SceneValues& decoration : values.List("decorations")) {
        // The cell is read relative to world.origin, so the origin must be set before this runs.
        Vector2Int coords = decoration.Cell("cell", world.origin);
        SceneObject& root = scenes.Create(decoration.Text("name", "Decoration"), &parent);
        root.GetTransform().SetPosition(world.GetPosition(coords) + decoration.Vector("offset", {}));
        SceneObject& shown = scenes.Create(decoration.Text("shown", "Shown"), &root);
        auto& renderer = shown.AddComponent<engine::Renderer>();
        renderer.meshId = decoration.Text("mesh", "Decoration");
        // Mesh and material share one id, so a decoration needs a material named like its mesh.
        renderer.materialId = renderer.meshId;
        renderer.color = decoration.Colour("colour", {1, 1, 1, 1});
        engine::Vec3 size = decoration.Vector("size", {1, 1, 1});
        // The centre is raised by half the height so the box stands on the ground: a height of 3
        // gives a centre at 1.5 and a span from 0 to 3.
        renderer.localBounds = engine::Bounds({0, size.y * 0.5f, 0}, size);
        root.AddComponent<DecorationController>();
    }
}

}  // namespace

void BuildWorldScene(engine::Scene& scene) {
    engine::Scenes& scenes = engine::Scenes::Current();
    // Comes before any object is built, because the purchase slots ask for their layer by name.
    ApplyWorldLayers(engine::Layers::Current());
    SceneValues values = SceneValues::Load(WorldSceneValuesPath);

    SceneObject& worldObject = scenes.Create("World");
    auto& world = worldObject.AddComponent<World>();
    SceneValues worldValues = values.Section("world");
    world.worldId = worldValues.Int("worldId", 1);
    world.origin = worldValues.Cell("origin", {11, 12});
    worldObject.AddComponent<WorldPathFinder>();
    auto& generator = worldObject.AddComponent<WorldGenerator>();
    // World and generator refer to each other, so both components must exist before they are
    // linked.
    world.worldGenerator = generator;
    generator.world = world;
    generator.wallParent = scenes.Create("Walls", &worldObject);
    generator.tileTemplates = BuildTileTemplates(values);

    BuildCamera(scenes, values.Section("camera"));
    BuildDecorations(scenes, world, values);

    WorldSceneContext context{scene, worldObject, world, generator, values};
    BuildSceneTemplates(context);
}
