/*
 * Builds one template object per entry of "tileTemplates". The entries differ in road id, name,
 * material, colour and set of land pieces, while the "tile" section with its "slot" part is shared
 * by them all. Each template gets a land object and a purchase slot, and the IslandTile and
 * PurchaseSlot components receive references to the parts they control. Parts that appear later
 * are built complete but inactive, so showing them is a matter of activating an object.
 */
#include "game/content/WorldTileTemplates.h"

#include "engine/BoxCollider.h"
#include "engine/Canvas.h"
#include "engine/ClipPlayer.h"
#include "engine/Console.h"
#include "engine/Image.h"
#include "engine/Layers.h"
#include "engine/Particles.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/content/SceneValues.h"
#include "game/world/IslandTile.h"
#include "game/world/PurchaseSlot.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The bounds are centred on the object's origin, so half of the height lies below it; a mesh
// standing on its origin would need a raised centre.
engine::Renderer& AddRenderer(SceneObject& object, const std::string& mesh, const std::string& material,
                              engine::Color colour, Vec3 size) {
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.meshId = mesh;
    renderer.materialId = material;
    renderer.color = colour;
    renderer.localBounds = engine::Bounds(Vec3{}, size);
    return renderer;
}

// A world-space label facing the camera: a plate with an icon at its left and a text beside it.
SceneObject& AddLabel(SceneObject& parent, const char* name, const SceneValues& slot, const std::string& icon,
                      engine::Text*& text) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& label = scenes.Create(name, &parent);
    label.GetTransform().SetLocalPosition(slot.Vector("labelOffset", {0, 0.6f, 0}));
    label.GetTransform().SetLocalEulerAngles({slot.Float("labelPitch", 54), 0, 0});
    // Converts label units to world units: the fallback size of 240 by 100 at 0.01 covers 2.4 by
    // 1.
    float scale = slot.Float("labelScale", 0.01f);
    label.GetTransform().SetLocalScale({scale, scale, scale});
    auto& canvas = label.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    Vec3 size = slot.Vector("labelSize", {240, 100, 0});
    label.AddComponent<engine::RectTransform>(engine::Vec2{size.x, size.y}, engine::Vec2{});
    auto& plate = label.AddComponent<engine::Image>();
    plate.spriteId = "Sprites/UI/LabelPlate";
    plate.color = slot.Colour("plateColour", {0, 0, 0, 0});
    // Plate and icon are display only and must not catch pointer raycasts.
    plate.raycastTarget = false;

    // The layout follows from the label size. For 240 by 100 the margin is 10 and the icon side
    // 80, so the icon spans 10 to 90. The text is 240 - 80 - 30 = 130 wide and ends 10 before the
    // right edge, spanning 100 to 230, which leaves a gap of 10 between the two.
    const float margin = size.y * 0.1f;
    SceneObject& iconObject = scenes.Create("Icon", &label);
    const float iconSide = size.y - 2 * margin;
    auto& iconRect = iconObject.AddComponent<engine::RectTransform>(engine::Vec2{iconSide, iconSide}, engine::Vec2{margin, 0});
    // Anchor and pivot are both on the left edge at half height, so the x offset is the distance
    // from that edge; the text mirrors this on the right with a negative offset.
    iconRect.anchor = {0, 0.5f};
    iconRect.pivot = {0, 0.5f};
    auto& image = iconObject.AddComponent<engine::Image>();
    image.spriteId = icon;
    image.raycastTarget = false;

    SceneObject& textObject = scenes.Create("Text", &label);
    auto& textRect = textObject.AddComponent<engine::RectTransform>(
        engine::Vec2{size.x - iconSide - 3 * margin, size.y - margin}, engine::Vec2{-margin, 0});
    textRect.anchor = {1, 0.5f};
    textRect.pivot = {1, 0.5f};
    // Handed back through the reference parameter so that BuildSlot can connect the text to the
    // slot.
    text = &textObject.AddComponent<engine::Text>();
    text->fontSize = slot.Float("textSize", 64);
    text->color = slot.Colour("textColour", {1, 1, 1, 1});
    return label;
}

// Builds the slot under the tile root, beside the land and not inside it, so the slot can show
// while the land is still inactive.
PurchaseSlot& BuildSlot(SceneObject& tileObject, const SceneValues& slot) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& object = scenes.Create("PurchaseSlot", &tileObject);
    // This layer is what the purchaser's trigger meets; on another layer the slot would never be
    // paid into.
    object.SetLayer(engine::Layers::Current().NameToLayer(PurchaseSlot::LayerName));
    Vec3 decal = slot.Vector("decalSize", {3.6f, 0.02f, 3.6f});
    AddRenderer(object, slot.Text("decalMesh", "SlotDecal"), slot.Text("decalMaterial", "SlotDecal"),
                slot.Colour("decalColour", {1, 1, 1, 0.7f}), decal);
    // The trigger has its own size: with the fallbacks it is 4 wide around a decal of 3.6, so it
    // reaches 0.2 past the decal on each side.
    auto& trigger = object.AddComponent<engine::BoxCollider>(slot.Vector("triggerSize", {4, 0.5f, 4}));
    trigger.isTrigger = true;
    auto& purchaseSlot = object.AddComponent<PurchaseSlot>();

    engine::Text* landText = nullptr;
    SceneObject& landCount = AddLabel(object, "LandCount", slot, slot.Text("landIcon", "Sprites/HUD/Land"), landText);
    purchaseSlot.landCountUIObject = landCount;
    purchaseSlot.landCountText = landText;
    engine::Text* costText = nullptr;
    SceneObject& cost = AddLabel(object, "PurchaseCost", slot, slot.Text("coinIcon", "Sprites/HUD/Coin"), costText);
    purchaseSlot.purchaseUIObject = cost;
    purchaseSlot.purchaseCostDisplay = costText;
    // Both labels sit at the same offset, so only one should show at a time; the land count is the
    // one active at first.
    cost.SetActive(false);

    SceneObject& arrow = scenes.Create("Arrow", &object);
    arrow.GetTransform().SetLocalPosition(slot.Vector("arrowOffset", {0, 1.8f, 0}));
    AddRenderer(arrow, slot.Text("arrowMesh", "SlotArrow"), "SlotArrow",
                slot.Colour("arrowColour", {1, 0.82f, 0.25f, 1}), {0.6f, 0.8f, 0.6f});
    arrow.SetActive(false);
    purchaseSlot.purchaseArrow = arrow;

    SceneObject& feedback = scenes.Create("NewFeedback", &object);
    auto& burst = feedback.AddComponent<engine::Particles>();
    burst.effect = slot.Text("feedbackEffect", "Confetti");
    burst.duration = slot.Float("feedbackDuration", 1);
    // Burst and clip both start on enable, so activating this one object plays the whole feedback.
    // To replay it, the object has to be switched off and on again.
    burst.playOnEnable = true;
    auto& pop = feedback.AddComponent<engine::ClipPlayer>(slot.Float("feedbackClipDuration", 0.6f));
    pop.clip = slot.Text("feedbackClip", "NewPop");
    pop.playOnEnable = true;
    feedback.SetActive(false);
    purchaseSlot.newFeedback = feedback;
    return purchaseSlot;
}

}  // namespace

std::vector<engine::Ref<IslandTile>> BuildTileTemplates(const SceneValues& values) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneValues tile = values.Section("tile");
    SceneValues slot = tile.Section("slot");
    SceneValues pieceSets = values.Section("landPieces");
    std::vector<engine::Ref<IslandTile>> templates;
    for (const SceneValues& look : values.List("tileTemplates")) {
        int roadId = look.Int("roadId", 600);
        // Without a name the road id supplies it, for example "Tile_600".
        SceneObject& root = scenes.CreateTemplate(look.Text("name", "Tile_" + std::to_string(roadId)));
        auto& islandTile = root.AddComponent<IslandTile>();
        islandTile.roadId = roadId;

        SceneObject& land = scenes.Create("Land", &root);
        auto& appear = land.AddComponent<engine::ClipPlayer>(tile.Float("appearDuration", 0.35f));
        appear.clip = tile.Text("appearClip", "TileAppear");
        // Activating the land is what starts the appear animation, so no separate play call is
        // needed for it.
        appear.playOnEnable = true;
        std::string material = look.Text("material", "Meadow");
        engine::Color colour = look.Colour("colour", {0.48f, 0.79f, 0.44f, 1});
        // The entry names a piece set inside "landPieces", so several looks can share one shape
        // and differ only in material and colour.
        for (const SceneValues& piece : pieceSets.List(look.Text("pieces", "island"))) {
            SceneObject& pieceObject = scenes.Create(piece.Text("name", "Piece"), &land);
            pieceObject.GetTransform().SetLocalPosition(piece.Vector("position", {}));
            AddRenderer(pieceObject, piece.Text("mesh", "LandQuarter"), material, colour,
                        piece.Vector("size", {2, 0.5f, 2}));
        }
        // A tile starts locked, with its land hidden.
        land.SetActive(false);
        islandTile.landObj = land;
        islandTile.appearAnimation = appear;

        PurchaseSlot& purchaseSlot = BuildSlot(root, slot);
        islandTile.purchaseSlot = purchaseSlot;
        islandTile.purchaseSlotObj = purchaseSlot.Owner();
        templates.emplace_back(islandTile);
    }
    // An empty list is logged and still returned, so a caller that takes the first template must
    // check for it.
    if (templates.empty()) engine::Console::Error("The world scene values list no tile templates");
    return templates;
}
