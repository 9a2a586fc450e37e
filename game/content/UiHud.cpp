/*
 * Builds the HUD canvas and hands its parts to the controllers that update them. Counters and the
 * settings button are live children of the canvas; list entries and flying icons are templates
 * made outside it. The canvas stays inactive while everything is created and assigned, then is
 * activated in one step at the end. The settings button reaches the options window by id through
 * PopupSystem, so the HUD holds no reference to it.
 */
#include "game/content/UiHud.h"

#include <cctype>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/ui/PopupSystem.h"
#include "game/ui/ResourcesUI.h"
#include "game/ui/ResourcesUIController.h"
#include "game/ui/UIController.h"

namespace {

constexpr engine::Color White{1, 1, 1, 1};

// The popup system is looked up at click time, not when the button is wired, since BuildUiContent
// builds the HUD before the popups. The id has to match the one the options popup gets in
// BuildOptionPopup, "options" unless the scene values change it.
void OpenOptions() { PopupSystem::Instance().OpenNoReturn("options"); }

engine::SceneObject& IconTemplate(const char* name, const char* sprite, engine::Vec2 size) {
    engine::SceneObject& icon = engine::Scenes::Current().CreateTemplate(name);
    icon.AddComponent<engine::RectTransform>(size);
    UiImage(icon, sprite, White);
    return icon;
}

ResourcesUI& EntryTemplate(const SceneValues& hud, engine::Color textColor, float fontSize) {
    SceneValues entryRect = hud.Section("resourceEntry");
    engine::SceneObject& entry = engine::Scenes::Current().CreateTemplate("ResourceEntry");
    // A template is made without a parent, so UiRect does not apply and the RectTransform is added
    // by hand. Its size is the one value read from this section.
    entry.AddComponent<engine::RectTransform>(UiVec2(entryRect, "size", {200, 84}));
    UiImage(entry, "Sprites/UI/Pill", hud.Colour("pillColor", {0, 0, 0, 0.5f}));
    auto& ui = entry.AddComponent<ResourcesUI>();
    // The icon starts without a sprite and the count at "0"; ResourcesUI holds both so they can be
    // filled in later.
    ui.icon = UiImage(UiRect(entry, "Icon", hud.Section("resourceEntryIcon")), "", White);
    auto& count = UiText(UiRect(entry, "Count", hud.Section("resourceEntryCount")), "0", fontSize, textColor);
    count.alignment = engine::Text::Alignment::Left;
    ui.tmpCount = count;
    return ui;
}

// A counter pill of the HUD: the object NAME ("Coins") with its icon KIND+"Icon" showing
// "Sprites/UI/"+KIND and its text KIND+"Text", each placed by the section of its own name.
struct HudCounter {
    engine::SceneObject* icon;
    engine::Text* text;
};

HudCounter Counter(engine::SceneObject& canvas, const SceneValues& hud, const std::string& name,
                   const std::string& kind, engine::Color pill, float fontSize, engine::Color textColor) {
    // Section keys are the object names with a small first letter: "Coins" reads "coins", and kind
    // "Coin" reads "coinIcon" and "coinText". The cast to unsigned char is needed because
    // std::tolower is undefined for negative values other than EOF.
    auto section = [&hud](const std::string& key) {
        std::string lower = key;
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
        return hud.Section(lower);
    };
    engine::SceneObject& counter = UiRect(canvas, name, section(name));
    UiImage(counter, "Sprites/UI/Pill", pill);
    engine::SceneObject& icon = UiRect(counter, kind + "Icon", section(kind + "Icon"));
    UiImage(icon, "Sprites/UI/" + kind, White);
    auto& text = UiText(UiRect(counter, kind + "Text", section(kind + "Text")), "0", fontSize, textColor);
    text.alignment = engine::Text::Alignment::Left;
    return {&icon, &text};
}

}  // namespace

UIController& BuildHud(const SceneValues& hud) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& canvasObject = scenes.Create("InGameUI");
    // Shown once wired: the controller needs its fields when it wakes.
    canvasObject.SetActive(false);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = hud.Int("canvasSortingOrder", 10);
    canvasObject.AddComponent<engine::UiRaycaster>();

    engine::Color pill = hud.Colour("pillColor", {0, 0, 0, 0.5f});
    engine::Color textColor = hud.Colour("textColor", White);
    float fontSize = hud.Float("fontSize", 48);

    const HudCounter coins = Counter(canvasObject, hud, "Coins", "Coin", pill, fontSize, textColor);
    const HudCounter lands = Counter(canvasObject, hud, "Lands", "Land", pill, fontSize, textColor);

    engine::SceneObject& settings = UiRect(canvasObject, "Settings", hud.Section("settings"));
    UiButton(settings, "settings", "Sprites/UI/Gear", White).OnClick.Add(&OpenOptions);

    engine::SceneObject& list = UiRect(canvasObject, "Resources", hud.Section("resources"));
    auto& layout = list.AddComponent<engine::LayoutGroup>(engine::LayoutGroup::Direction::Vertical,
                                                          hud.Float("resourcesSpacing", 12));
    layout.childAlignment = engine::LayoutGroup::Alignment::Start;
    auto& resources = list.AddComponent<ResourcesUIController>();
    resources.resourceUIParent = list.GetComponent<engine::RectTransform>();
    // Entries use slightly smaller type than the counters: the default 48 gives 48 * 0.85 = 40.8.
    resources.resourceUIObj = EntryTemplate(hud, textColor, fontSize * 0.85f);

    engine::Vec2 iconSize = UiVec2(hud, "iconSize", {64, 64});
    // Added last: the icons it pools fly above the counters.
    auto& controller = canvasObject.AddComponent<UIController>();
    controller.resourcesAnimEase = UiEase(hud, "resourcesAnimEase", engine::Ease::InQuad);
    controller.resourcesAnimDeviation = hud.Float("resourcesAnimDeviation", 150);
    controller.resourcesAnimDuration = hud.Float("resourcesAnimDuration", 0.7f);
    controller.resourcesAnimDurationDeviation = hud.Float("resourcesAnimDurationDeviation", 0.2f);
    controller.resourcesUIController = resources;
    controller.coinObj = IconTemplate("CoinFlyIcon", "Sprites/UI/Coin", iconSize);
    controller.landObj = IconTemplate("LandFlyIcon", "Sprites/UI/Land", iconSize);
    // One template serves the resources, so its sprite is left empty here, unlike those of the
    // coin and land icons.
    controller.resourceObj = IconTemplate("ResourceFlyIcon", "", iconSize);
    // The targets are the rects of the counters' icons, not of the whole pills.
    controller.coinTargetRect = coins.icon->GetComponent<engine::RectTransform>();
    controller.landTargetRect = lands.icon->GetComponent<engine::RectTransform>();
    controller.tmpCoins = *coins.text;
    controller.tmpLands = *lands.text;
    // Wakes the controller. Templates, targets and texts must be set by now, so assign new fields
    // above this line.
    canvasObject.SetActive(true);
    return controller;
}
