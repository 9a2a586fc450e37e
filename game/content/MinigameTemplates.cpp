#include "game/content/MinigameTemplates.h"

#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ClipPlayer.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "engine/VirtualCamera.h"
#include "engine/Volume.h"
#include "game/content/PlayContentParts.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/play/FidgetSpinner.h"
#include "game/play/MinigameUIController.h"
#include "game/ui/WorldUIController.h"
#include "game/world/IslandObject.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr engine::Color White{1, 1, 1, 1};

engine::Ref<IslandObject> BuildSpinnerTemplate(const SceneValues& look, const SceneValues& shared, const SceneValues& spinnerValues,
                                               const SceneValues& building) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const int id = look.Int("id", 10101);
    SceneObject& root = scenes.CreateTemplate(look.Text("name", "Spinner_" + std::to_string(id)));
    root.SetLayer(LayerNamed("BuildingTrigger"));
    auto& islandObject = root.AddComponent<IslandObject>();
    auto& appear = AddClip(root, building.Section("appear"), "BuildingAppear", 0.5f);
    appear.playOnEnable = true;
    islandObject.appearAnimation = appear;
    root.AddComponent<engine::BoxCollider>(shared.Vector("triggerSize", {3.2f, 2, 3.2f})).isTrigger = true;

    auto& game = root.AddComponent<FidgetSpinner>();
    game.id = id;
    game.directions = look.Text("directions", "Spin it 14 times!");
    game.icon = look.Text("icon", "Sprites/Minigames/Spinner");
    game.resourcesId = look.Text("resourcesId", "Spinner");
    game.resourcesCount = look.Int("resourcesCount", 10);
    game.objectTranformDuration = shared.Float("objectTranformDuration", 0.5f);
    game.objectTransformEase = EaseValue(shared, "objectTransformEase", engine::Ease::InOutSine);
    game.leanFidgetForce = spinnerValues.Float("leanFidgetForce", 15);
    game.leanFidgetDuration = spinnerValues.Float("leanFidgetDuration", 0.5f);
    game.oneTurnRotation = spinnerValues.Int("oneTurnRotation", 360);

    // The toy rests on layer "Building" and is played on "UI".
    SceneObject& toy = scenes.Create("Toy", &root);
    toy.SetLayer(LayerNamed("Building"));
    AddShape(toy, spinnerValues.Text("standMesh", "SpinnerStand"), look.Colour("colour", White), {0.6f, 0.8f, 0.6f});
    SceneObject& mount = scenes.Create("Mount", &toy);
    mount.SetLayer(LayerNamed("Building"));
    mount.GetTransform().SetLocalPosition({0, spinnerValues.Float("mountHeight", 0.9f), 0});
    SceneObject& spinner = scenes.Create("Spinner", &mount);
    spinner.SetLayer(LayerNamed("Building"));
    AddShape(spinner, spinnerValues.Text("spinnerMesh", "FidgetSpinner"), look.Colour("colour", White), {0.8f, 0.1f, 0.8f});
    game.toyObject = toy;
    game.spinnerParent = mount;
    game.spinner = spinner;

    SceneObject& spot = scenes.Create("DisplaySpot", &root);
    const Vec3 spotAt = shared.Vector("displaySpot", {0, 1.2f, 0});
    spot.GetTransform().SetLocalPosition(spotAt);
    game.targetObjectT = spot;
    SceneObject& closeUp = scenes.Create("CloseUpCamera", &root);
    closeUp.GetTransform().SetLocalPosition(spotAt + shared.Vector("closeUpOffset", {0, 0.4f, -3}));
    auto& camera = closeUp.AddComponent<engine::VirtualCamera>();
    camera.priority = shared.Int("closeUpPriority", 20);
    camera.SetEnabled(false);
    game.targetVirtualCamera = camera;

    // The cooldown ring above the toy, on a world-space canvas at its rest scale.
    SceneObject& label = scenes.Create("CooldownLabel", &root);
    label.GetTransform().SetLocalPosition({0, shared.Float("labelHeight", 2.4f), 0});
    const float scale = shared.Float("labelScale", 0.01f);
    label.GetTransform().SetLocalScale({scale, scale, scale});
    game.worldUIRestScale = {scale, scale, scale};
    label.AddComponent<engine::Canvas>().renderMode = engine::Canvas::RenderMode::WorldSpace;
    const engine::Vec2 ringSize = UiVec2(shared, "ringSize", {120, 120});
    label.AddComponent<engine::RectTransform>(ringSize);
    game.worldUI = label.AddComponent<WorldUIController>();
    SceneObject& ring = UiRect(label, "Ring", {0.5f, 0.5f}, {}, ringSize);
    auto& image = UiImage(ring, shared.Text("ringSprite", "Sprites/UI/CooldownRing"), White);
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Radial360;
    image.SetFillAmount(0);
    game.coolDown = image;

    SceneObject& hint = scenes.Create("Hint", &root);
    hint.GetTransform().SetLocalPosition(spotAt + shared.Vector("hintOffset", {0.5f, 0.8f, -0.6f}));
    AddShape(hint, shared.Text("hintMesh", "PointingHand"), White, {0.4f, 0.4f, 0.4f});
    hint.SetActive(false);
    game.tutorialObject = hint;
    return islandObject;
}

}  // namespace

std::vector<engine::Ref<IslandObject>> BuildMinigameTemplates(const SceneValues& play) {
    const SceneValues shared = play.Section("minigame");
    const SceneValues spinner = play.Section("spinner");
    const SceneValues building = play.Section("building");
    std::vector<engine::Ref<IslandObject>> templates;
    for (const SceneValues& look : play.List("minigames")) templates.push_back(BuildSpinnerTemplate(look, shared, spinner, building));
    return templates;
}

MinigameUIController& BuildMinigameUI(const SceneValues& play) {
    const SceneValues values = play.Section("minigameUI");
    engine::Scenes& scenes = engine::Scenes::Current();
    scenes.Create("MinigameVolume").AddComponent<engine::Volume>();

    SceneObject& canvasObject = scenes.Create("MinigameUI");
    canvasObject.SetActive(false);
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = values.Int("canvasSortingOrder", 15);
    canvasObject.AddComponent<engine::UiRaycaster>();
    auto& controller = canvasObject.AddComponent<MinigameUIController>();
    engine::Ref<MinigameUIController> ref(controller);
    const engine::Color textColour = values.Colour("textColour", White);
    const float fontSize = values.Float("fontSize", 44);

    SceneObject& button = UiRect(canvasObject, "MinigameButton", values.Section("button"));
    UiButton(button, "minigame_start", values.Text("buttonSprite", "Sprites/UI/RoundButton"), White).OnClick.Add([ref] {
        if (MinigameUIController* c = ref.Get()) c->StartMinigame();
    });
    const engine::Vec2 buttonSize = UiVec2(values.Section("button"), "size", {180, 180});
    controller.icon = UiImage(UiRect(button, "Icon", {0.5f, 0.5f}, {}, buttonSize * 0.7f), "", White);
    button.SetActive(false);
    controller.minigameIcon = button;

    SceneObject& overlay = UiRect(canvasObject, "MinigameOverlay", values.Section("overlay"));
    UiImage(overlay, "Sprites/UI/Banner", values.Colour("overlayColour", {0, 0, 0, 0.6f}));
    controller.tmpDirections = UiText(UiRect(overlay, "Directions", values.Section("directions")), "", fontSize, textColour);
    SceneObject& progress = UiRect(overlay, "Progress", values.Section("progress"));
    UiImage(progress, "Sprites/UI/SliderBack", {0.85f, 0.85f, 0.85f, 1});
    controller.progressSlider = progress.AddComponent<engine::Slider>();
    SceneObject& leave = UiRect(overlay, "Leave", values.Section("leave"));
    UiButton(leave, "minigame_leave", "Sprites/UI/Button", {0.9f, 0.3f, 0.3f, 1}).OnClick.Add([ref] {
        if (MinigameUIController* c = ref.Get()) c->EndMinigame();
    });
    UiText(leave, "✕ Leave", fontSize * 0.8f, White);
    overlay.SetActive(false);
    controller.minigameOverlay = overlay;
    canvasObject.SetActive(true);
    return controller;
}
