/*
 * Builds one panel template per entry of "popItTemplates": a holder with a grid of bubbles, four
 * corner nodes, a frame and the components that run them. Settings in the "popIt" section are
 * shared by the panels, while id, group, bubble id and colour come from the entry. BubbleLook
 * carries the shared values and the single pop effect down to each bubble.
 */
#include "game/content/PopItTemplates.h"

#include "engine/AnimationCurve.h"
#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/ClipPlayer.h"
#include "engine/Particles.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/SkinnedMeshRenderer.h"
#include "game/content/PlayContentParts.h"
#include "game/content/SceneValues.h"
#include "game/play/PopItController.h"
#include "game/play/PopItPanelController.h"
#include "game/play/PopItPanelNodes.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The material is given apart from the mesh because AddShape would use the mesh's name for both.
// The bounds are half as high as they are wide, as for a dome.
SceneObject& BubblePart(SceneObject& bubble, const char* name, const char* mesh, const std::string& material,
                        engine::Color colour, float size) {
    SceneObject& part = engine::Scenes::Current().Create(name, &bubble);
    AddShape(part, mesh, colour, {size, size * 0.5f, size}).materialId = material;
    return part;
}

}  // namespace

// A bubble holds a mesh for each state: normal, being pressed, and popped, plus a rim. Only the
// normal one and the rim start active. The parts are drawn in the plain colour; the saturated one
// goes to Initialize.
PopItController& BuildPopItBubble(SceneObject& holder, Vec3 at, const std::string& bubbleId, engine::Color colour,
                                  const BubbleLook& look) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const SceneValues& shared = look.shared;
    SceneObject& object = scenes.Create("Bubble", &holder);
    object.SetLayer(LayerNamed("PopItBubble"));
    object.GetTransform().SetLocalPosition(at);
    const float radius = look.radius;
    object.AddComponent<engine::CircleCollider>(radius).isTrigger = true;
    auto& bubble = object.AddComponent<PopItController>();
    // What the editor's setter gives every bubble of a panel: its id and the saturated colour.
    bubble.Initialize(bubbleId, Saturated(colour));
    // Not derived from the collider: with the defaults this is 0.85 while twice the radius is 0.9,
    // so the two are tuned separately.
    bubble.popItDiameter = look.diameter;
    bubble.popItThreshold = shared.Float("popItThreshold", 0.8f);
    bubble.popItSpeed = shared.Float("popItSpeed", 0.5f);
    bubble.blendShapeCount = shared.Int("blendShapeCount", 4);
    bubble.progressCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    bubble.goldenMat = shared.Text("goldenMaterial", "PopItGold");
    // The bubbles share a reference to one effect template; none owns an effect of its own.
    bubble.popFX = look.popFX;
    const std::string material = shared.Text("bubbleMaterial", "PopItPlastic");
    const float size = radius * 2;
    bubble.popItNormalTransform = BubblePart(object, "Normal", "Bubble", material, colour, size);
    SceneObject& deforming = scenes.Create("Pressed", &object);
    // The renderer gets the same number of blend shapes as the bubble was told above, so
    // blendShapeCount has to be set first.
    auto& mesh = deforming.AddComponent<engine::SkinnedMeshRenderer>(bubble.blendShapeCount);
    mesh.meshId = "BubblePressed";
    mesh.materialId = material;
    mesh.color = colour;
    // The same box AddShape would give: for a size of 0.9 it is 0.45 high with its centre at
    // 0.225, so it stands on the bubble's origin.
    mesh.localBounds = engine::Bounds({0, size * 0.25f, 0}, {size, size * 0.5f, size});
    deforming.SetActive(false);
    bubble.popItTransform = deforming;
    bubble.meshRenderer = mesh;
    SceneObject& popped = BubblePart(object, "Popped", "BubblePopped", material, colour, size);
    popped.SetActive(false);
    bubble.popItPoppedTransform = popped;
    // The rim is 10% wider than the bubble so that it shows around the edge in each state.
    bubble.popItRimTransform = BubblePart(object, "Rim", "BubbleRim", material, colour, size * 1.1f);
    return bubble;
}

engine::Ref<engine::Particles> BuildPopFXTemplate(const SceneValues& shared) {
    const SceneValues fx = shared.Section("popFX");
    SceneObject& fxObject = engine::Scenes::Current().CreateTemplate("PopFX");
    auto& particles = fxObject.AddComponent<engine::Particles>();
    particles.effect = fx.Text("effect", "PopFX");
    particles.duration = fx.Float("duration", 0.5f);
    return particles;
}

namespace {

// The order of the children matters: the holder must be created before the nodes and the frame.
// The components come last because they refer to those parts.
engine::Ref<SceneObject> BuildPanel(const SceneValues& templateValues, const BubbleLook& look) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const SceneValues& shared = look.shared;
    const int popItId = templateValues.Int("popItId", 10201);
    SceneObject& root = scenes.CreateTemplate("Panel_" + std::to_string(popItId));
    root.SetLayer(LayerNamed("PopItPanel"));

    // The holder first: the flip turns round the panels' first children. It starts below its
    // rest and rises there when the panel emerges.
    SceneObject& holder = scenes.Create("PopIts", &root);
    // EmergeRise is the panel controller's own constant, so the drop here equals the rise there
    // and the holder ends at "holderRest".
    holder.GetTransform().SetLocalPosition(shared.Vector("holderRest", {0, 0.1f, 0}) -
                                           Vec3{0, PopItPanelController::EmergeRise, 0});
    const int columns = shared.Int("columns", 4);
    const int rows = shared.Int("rows", 4);
    const float pitch = shared.Float("pitch", 0.9f);
    // Fills the grid row by row, centred on the holder. Four columns at a pitch of 0.9 lie at
    // -1.35, -0.45, 0.45 and 1.35.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            BuildPopItBubble(holder,
                             {(static_cast<float>(column) - (columns - 1) * 0.5f) * pitch, 0,
                              (static_cast<float>(row) - (rows - 1) * 0.5f) * pitch},
                             templateValues.Text("bubbleId", "0PopIt"), templateValues.Colour("colour", {1, 1, 1, 1}), look);

    SceneObject& nodes = scenes.Create("Nodes", &root);
    // The corners go round the square, so neighbours in the list share an edge. Listed nodes take
    // these places by index.
    const Vec3 fallbackNodes[] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    const engine::Json* listed = shared.Root().contains("nodes") ? &shared.Root()["nodes"] : nullptr;
    for (size_t i = 0; i < 4; ++i) {
        Vec3 p = fallbackNodes[i];
        // Each node is checked by itself: a missing entry, or one without exactly three values,
        // keeps its fallback corner. Entries after the fourth are ignored.
        if (listed && listed->is_array() && i < listed->size() && (*listed)[i].is_array() && (*listed)[i].size() == 3)
            p = {(*listed)[i][0].get<float>(), (*listed)[i][1].get<float>(), (*listed)[i][2].get<float>()};
        scenes.Create("Node " + std::to_string(i), &nodes).GetTransform().SetLocalPosition(p);
    }

    SceneObject& frame = scenes.Create("Frame", &root);
    AddShape(frame, shared.Text("frameMesh", "PopItFrame"), templateValues.Colour("colour", {1, 1, 1, 1}),
             shared.Vector("frameSize", {4.6f, 0.3f, 4.6f}));
    // Off in the template; the panel reaches it through enableLandObjs.
    frame.SetActive(false);

    root.AddComponent<engine::BoxCollider>(shared.Vector("triggerSize", {4, 1, 4})).isTrigger = true;
    auto& panel = root.AddComponent<PopItPanelController>();
    panel.popItId = popItId;
    // Without a "groupId" the panel's own id serves as its group.
    panel.groupId = templateValues.Int("groupId", popItId);
    panel.popItParent = holder;
    panel.enableLandObjs = {frame};
    const SceneValues emerge = shared.Section("emerge");
    // The root carries three clip players, so looking one up by type would not tell them apart;
    // the panel keeps a reference to each.
    panel.popItEmergeFeedback = AddClip(root, emerge, "PopItEmerge", 0.6f);
    panel.emergeEase = EaseValue(emerge, "ease", engine::Ease::OutBack);
    panel.rotateStartFeedback = AddClip(root, shared.Section("rotateStart"), "PopItSquash", 0.15f);
    panel.rotateEndFeedback = AddClip(root, shared.Section("rotateEnd"), "PopItDust", 0.3f);
    panel.rotateCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    panel.rotateDuration = shared.Float("rotateDuration", 0.8f);
    // Only the direction of the axis counts: (2, 0, 0) in the values becomes (1, 0, 0).
    panel.rotateVector = shared.Vector("rotateVector", {1, 0, 0}).Normalized();
    root.AddComponent<PopItPanelNodes>().nodesParent = nodes;
    return root;
}

}  // namespace

std::vector<engine::Ref<SceneObject>> BuildPopItTemplates(const SceneValues& play) {
    const SceneValues shared = play.Section("popIt");
    // Made once, outside the loop, so the panels share one effect template and the same bubble
    // sizes.
    const BubbleLook look{shared, BuildPopFXTemplate(shared), shared.Float("bubbleRadius", 0.45f),
                          shared.Float("popItDiameter", 0.85f)};
    std::vector<engine::Ref<SceneObject>> templates;
    for (const SceneValues& templateValues : play.List("popItTemplates")) templates.push_back(BuildPanel(templateValues, look));
    return templates;
}
