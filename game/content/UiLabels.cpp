/*
 * Builds the world-space labels that stand above shops, storages and helpers. Each builder reads
 * the labels section of Scene/ui, creates a root with a scaled canvas below it, adds a panel and
 * its contents, and puts the label component on the root. Shop and storage share
 * BuildBuildingLabel, which also adds sideways following; the helper's message is put together
 * without it. Prices, amounts and goods icons start as placeholders for the label components to
 * fill.
 */
#include "game/content/UiLabels.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/ui/NPCMessageUI.h"
#include "game/ui/ShopWorldUI.h"
#include "game/ui/StorageWorldUI.h"
#include "game/ui/WorldUIController.h"

namespace {

constexpr engine::Color White{1, 1, 1, 1};

struct LabelLook {
    engine::Color panel;
    engine::Color text;
    float fontSize;
};

// Loads Scene/ui anew on each call, so a builder calls it once and passes the result on.
SceneValues Labels() { return SceneValues::Load("Scene/ui").Section("labels"); }

// The look comes from the shared labels section, not from the label's own, so the labels stay
// alike.
LabelLook LookOf(const SceneValues& labels) {
    return {labels.Colour("panelColor", White), labels.Colour("textColor", {0, 0, 0, 1}), labels.Float("fontSize", 40)};
}

// The label root above the object (its scale is what labels tween) and, below it, the canvas
// that shows pixels at world size.
engine::SceneObject& LabelRoot(engine::SceneObject& owner, const char* name, const SceneValues& labels,
                               const SceneValues& values, engine::SceneObject*& canvasObject) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& root = scenes.Create(name, &owner);
    root.GetTransform().SetLocalPosition({0, values.Float("height", 3.5f), 0});
    canvasObject = &scenes.Create("Canvas", &root);
    canvasObject->AddComponent<engine::Canvas>().renderMode = engine::Canvas::RenderMode::WorldSpace;
    // At the default 0.01, a spacing of 135 pixels covers 1.35 world units, before any scale from
    // the parents.
    float scale = labels.Float("canvasScale", 0.01f);
    canvasObject->GetTransform().SetLocalScale({scale, scale, scale});
    return root;
}

WorldUIController& Follow(engine::SceneObject& root, const SceneValues& labels) {
    auto& follow = root.AddComponent<WorldUIController>();
    follow.xFollowMultiplier = labels.Float("xFollowMultiplier", 0.1f);
    follow.xFollowDamping = labels.Float("xFollowDamping", 0.3f);
    return follow;
}

template <class Label>
void ApplyTiming(Label& label, const SceneValues& values) {
    // The component's own defaults are the fallbacks, so a missing distance or duration keeps
    // them. A missing ease keeps its default too, but UiEase logs it.
    label.enableDistance = values.Float("enableDistance", label.enableDistance);
    label.enableDuration = values.Float("enableDuration", label.enableDuration);
    label.enableEase = UiEase(values, "enableEase", label.enableEase);
    label.disableEase = UiEase(values, "disableEase", label.disableEase);
}

// A building's label: root, canvas and panel, following the camera sideways, with its
// component timed from the section of its own name.
template <class Label>
struct BuildingLabel {
    // label and panel refer to what was created in the scene; values and look are held by value,
    // because the locals they come from end with the builder.
    Label& label;
    engine::SceneObject& panel;
    SceneValues values;
    LabelLook look;
};

template <class Label>
BuildingLabel<Label> BuildBuildingLabel(engine::SceneObject& building, const char* name, const char* section) {
    SceneValues labels = Labels();
    SceneValues values = labels.Section(section);
    LabelLook look = LookOf(labels);
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject& root = LabelRoot(building, name, labels, values, canvas);
    engine::SceneObject& panel = UiRect(*canvas, "Panel", values.Section("panel"));
    UiImage(panel, "Sprites/UI/LabelPanel", look.panel);
    Follow(root, labels);
    // The label component sits on the root, whose scale is free to tween; the canvas scale is
    // taken by the pixel-to-world factor.
    auto& label = root.AddComponent<Label>();
    ApplyTiming(label, values);
    return {label, panel, std::move(values), look};
}

// The place of item i of count laid out side by side, spacing apart around the centre.
engine::Vec2 Beside(const SceneValues& rect, size_t i, size_t count, float spacing) {
    engine::Vec2 p = UiVec2(rect, "position", {});
    // Offsets are centred on zero: with count 3 and spacing 135 they are -135, 0 and 135; with
    // count 2, -67.5 and 67.5. count has to be at least 1, since count - 1 is unsigned and would
    // wrap.
    p.x += (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * spacing;
    return p;
}

}  // namespace

ShopWorldUI& BuildShopLabel(engine::SceneObject& shop) {
    auto [label, panel, values, look] = BuildBuildingLabel<ShopWorldUI>(shop, "ShopLabel", "shop");
    SceneValues iconRect = values.Section("goodsIcon");
    SceneValues priceRect = values.Section("goodsPrice");
    float spacing = values.Float("goodsSpacing", 135);
    // The loop runs over the label's own slots, and sellPrice is indexed alongside sellUI. The
    // layout below is centred for three items, so that 3 has to change with the number of slots.
    for (size_t i = 0; i < label.sellUI.size(); ++i) {
        std::string n = std::to_string(i + 1);
        engine::SceneObject& icon = UiRect(panel, "Goods" + n, UiVec2(iconRect, "anchor", {0.5f, 0.5f}),
                                           Beside(iconRect, i, 3, spacing), UiVec2(iconRect, "size", {72, 72}));
        label.sellUI[i] = UiImage(icon, "", White);
        engine::SceneObject& price = UiRect(panel, "Price" + n, UiVec2(priceRect, "anchor", {0.5f, 0.5f}),
                                            Beside(priceRect, i, 3, spacing), UiVec2(priceRect, "size", {120, 50}));
        label.sellPrice[i] = UiText(price, "0", look.fontSize, look.text);
    }
    return label;
}

StorageWorldUI& BuildStorageLabel(engine::SceneObject& storage) {
    auto [label, panel, values, look] = BuildBuildingLabel<StorageWorldUI>(storage, "StorageLabel", "storage");

    engine::SceneObject& capacity = UiRect(panel, "Capacity", values.Section("capacity"));
    UiImage(capacity, "Sprites/UI/SliderBack", {0.85f, 0.85f, 0.85f, 1});
    auto& slider = capacity.AddComponent<engine::Slider>();
    slider.SetWholeNumbers(true);
    label.capacitySlider = slider;
    // The amount is shown twice: in smaller type on the slider, 40 * 0.8 = 32 by default, and at
    // full size in the panel.
    label.tmpCapacity = UiText(capacity, "0/0", look.fontSize * 0.8f, look.text);
    label.tmpCapacity2 = UiText(UiRect(panel, "CapacityText", values.Section("capacityText")), "0/0", look.fontSize, look.text);

    SceneValues iconRect = values.Section("rowIcon");
    SceneValues valueRect = values.Section("rowValue");
    float spacing = values.Float("rowSpacing", 135);
    constexpr size_t rows = 3;
    for (size_t i = 0; i < rows; ++i) {
        // Each row is a zero-sized point at the panel's centre, and Beside spreads the contents
        // sideways, so the "rows" stand next to one another. Hiding one row leaves the others in
        // place.
        engine::SceneObject& row = UiRect(panel, "Row" + std::to_string(i + 1), {0.5f, 0.5f}, {}, {0, 0});
        StorageWorldUI::ResourcesDisplay display;
        display.ui = row;
        display.icon = UiImage(UiRect(row, "Icon", UiVec2(iconRect, "anchor", {0.5f, 0.5f}), Beside(iconRect, i, rows, spacing),
                                      UiVec2(iconRect, "size", {64, 64})),
                               "", White);
        display.tmpValue = UiText(UiRect(row, "Value", UiVec2(valueRect, "anchor", {0.5f, 0.5f}),
                                         Beside(valueRect, i, rows, spacing), UiVec2(valueRect, "size", {120, 44})),
                                  "0", look.fontSize * 0.9f, look.text);
        // Hidden from the start, so the placeholder "0" does not show until the row is switched
        // on.
        row.SetActive(false);
        label.resourcesUI.push_back(std::move(display));
    }
    return label;
}

NPCMessageUI& BuildNPCMessage(engine::SceneObject& helper) {
    SceneValues labels = Labels();
    SceneValues values = labels.Section("npcMessage");
    LabelLook look = LookOf(labels);
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject& root = LabelRoot(helper, "Message", labels, values, canvas);
    engine::SceneObject& panel = UiRect(*canvas, "Bubble", values.Section("panel"));
    UiImage(panel, "Sprites/UI/SpeechBubble", look.panel);
    // The words are set once from the scene values; NPCMessageUI is given no reference to the
    // text.
    UiText(panel, values.Text("text", ""), look.fontSize, look.text);
    auto& message = root.AddComponent<NPCMessageUI>();
    ApplyTiming(message, values);
    return message;
}
