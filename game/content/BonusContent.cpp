/*
 * Builds the pickups, the superpower shrines and the player's superpower from one set of values,
 * with defaults in the code. BuildBonusContent makes the pickup generator first, gives it two
 * templates, then links it into the lucky generator; the shrines and their popups follow, and the
 * player's power comes last. A shrine and its popup are tied together only by the popup id string
 * both are given. The HUD and the player are linked only if they already exist, so both have to be
 * built before this runs.
 */
#include "game/content/BonusContent.h"

#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CircleCollider.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "engine/VirtualCamera.h"
#include "game/content/PlayContentParts.h"
#include "game/content/SceneTemplates.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/play/LuckyGenerator.h"
#include "game/play/PlayerController.h"
#include "game/ads/QVSDKRewardedAdMediator.h"
#include "game/ads/RewardedAdButton.h"
#include "game/play/RotateX.h"
#include "game/play/SimpleDimple.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "game/play/SimpledimplePopup.h"
#include "game/play/SuperPowerController.h"
#include "game/play/SuperPowerPlatform.h"
#include "game/play/SuperPowerTrigger.h"
#include "game/play/SuperpowerPopup.h"
#include "game/ui/UIController.h"
#include "game/world/DecorationController.h"
#include "game/world/PortalGenerator.h"
#include "game/world/World.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr engine::Color White{1, 1, 1, 1};

// Puts the ad mediator and then the RewardedAdButton on one text button. The RewardedAdButton
// comes back through video, because that is what the popups store; both callers here drop the
// returned button.
engine::Button& VideoButton(SceneObject& panel, const char* name, const char* id, const SceneValues& values, const char* key,
                            engine::Color colour, RewardedAdButton*& video) {
    engine::Button& button = UiTextButton(panel, name, id, values, key, colour);
    button.Owner().AddComponent<QVSDKRewardedAdMediator>();
    video = &button.Owner().AddComponent<RewardedAdButton>();
    return button;
}

// A pickup: the token on a trigger, the close-up camera that frames it while its popup is open,
// and the popup on a canvas of its own.
engine::Ref<SimpleDimple> BuildPickupTemplate(const SceneValues& values, const SceneValues& kind, bool golden) {
    engine::Scenes& scenes = engine::Scenes::Current();
    // The root is a template, and the token, camera and popup canvas are created beneath it, so
    // each belongs to the template as a whole.
    SceneObject& root = scenes.CreateTemplate(kind.Text("name", golden ? "GoldenSimpleDimple" : "SimpleDimple"));
    root.SetLayer(LayerNamed("BuildingTrigger"));
    root.AddComponent<engine::CircleCollider>(values.Float("triggerRadius", 1)).isTrigger = true;
    auto& dimple = root.AddComponent<SimpleDimple>();
    dimple.golden = golden;
    SceneObject& token = scenes.Create("Token", &root);
    dimple.renderer = AddShape(token, kind.Text("mesh", "DimpleToken"), kind.Colour("colour", White),
                               values.Vector("tokenSize", {1, 0.5f, 1}));
    SceneObject& cameraObject = scenes.Create("EventCam", &root);
    // Offset and pitch belong together: from 2.4 up and 3.2 back, the line to the root drops by
    // about 37 degrees, close to the default pitch of 35. Changing one alone moves the token off
    // the centre of the view.
    cameraObject.GetTransform().SetLocalPosition(values.Vector("eventCamOffset", {0, 2.4f, -3.2f}));
    cameraObject.GetTransform().SetLocalEulerAngles({values.Float("eventCamPitch", 35), 0, 0});
    auto& camera = cameraObject.AddComponent<engine::VirtualCamera>();
    camera.priority = values.Int("eventCamPriority", 30);
    dimple.eventCam = camera;

    const SceneValues popupValues = values.Section("popup");
    SceneObject& canvasObject = scenes.Create("PopupCanvas", &root);
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = popupValues.Int("sortingOrder", 25);
    canvasObject.AddComponent<engine::UiRaycaster>();
    SceneObject& panel = UiRect(canvasObject, "Popup", popupValues.Section("panel"));
    UiImage(panel, "Sprites/UI/Panel", popupValues.Colour("panelColour", White), true);
    const engine::Color text = popupValues.Colour("textColour", {0, 0, 0, 1});
    UiText(UiRect(panel, "Title", popupValues.Section("title")), popupValues.Text("titleText", ""),
           popupValues.Float("titleFontSize", 64), text);
    auto& popup = panel.AddComponent<SimpledimplePopup>();
    popup.placement = popupValues.Text("placement", "simple_dimple");
    // Starts empty, since the amount is not known while the template is built. Without a
    // coinsColour the text takes the popup's textColour.
    popup.coinAmountText = UiText(UiRect(panel, "Coins", popupValues.Section("coins")), "", popupValues.Float("coinsFontSize", 80),
                                  popupValues.Colour("coinsColour", text));
    RewardedAdButton* video = nullptr;
    VideoButton(panel, "Claim", "dimple_claim", popupValues, "claim", popupValues.Colour("claimColour", White), video);
    popup.rewardedAdButton = video;
    popup.noButton = UiTextButton(panel, "No", "dimple_no", popupValues, "no", {0.6f, 0.6f, 0.65f, 1});
    dimple.simpledimplePopupPopup = popup;
    return dimple;
}

// Makes one popup for one shrine. UiPopupFrame returns the inner panel, which takes the texts and
// buttons, and hands the outer root back through its last argument; the SuperpowerPopup component
// goes on that root.
void BuildSuperpowerPopup(SceneObject& canvas, const std::string& id, const SceneValues& values) {
    SceneObject* root = nullptr;
    SceneObject& panel = UiPopupFrame(canvas, "SuperpowerPopup " + id, values, root);
    // Switched off before the popup component is added, and nothing here switches it on again, so
    // the popup starts hidden.
    root->SetActive(false);
    const engine::Color text = values.Colour("textColour", {0, 0, 0, 1});
    UiText(UiRect(panel, "Title", values.Section("title")), values.Text("titleText", ""), values.Float("titleFontSize", 64), text);
    UiText(UiRect(panel, "Body", values.Section("body")), values.Text("bodyText", ""), values.Float("bodyFontSize", 44), text);
    auto& popup = root->AddComponent<SuperpowerPopup>();
    popup.id = id;
    popup.placement = values.Text("placement", "superpower");
    RewardedAdButton* video = nullptr;
    VideoButton(panel, "Yes", "superpower_yes", values, "yes", values.Colour("yesColour", White), video);
    popup.rewardedAdButton = video;
    popup.noButton = UiTextButton(panel, "No", "superpower_no", values, "no", values.Colour("noColour", White));
    SceneObject& close = UiRect(panel, "Close", values.Section("close"));
    popup.closeButton = UiButton(close, "superpower_close", "Sprites/UI/Close", White);
}

// A shrine on its cell, shown when the tile opens (a decoration's first child): the platform, the
// turning bolt and the area that offers the power.
void BuildShrine(const World& world, const SceneValues& place, const SceneValues& shrine) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& root = scenes.Create(place.Text("name", "Shrine"));
    // A place without a cell of its own falls back to the world's origin cell.
    root.GetTransform().SetPosition(world.GetPosition(place.Cell("cell", world.origin)));
    // Has to stay the first child of the root, as that is the one a decoration shows. The
    // platform, bolt and trigger area all hang under it, so they appear together and the area
    // follows the visible shrine.
    SceneObject& shown = scenes.Create("Shown", &root);
    AddShape(shown, shrine.Text("platformMesh", "ShrinePlatform"), shrine.Colour("platformColour", White),
             shrine.Vector("platformSize", {2.4f, 0.4f, 2.4f}));
    shown.AddComponent<SuperPowerPlatform>();
    SceneObject& bolt = scenes.Create("Bolt", &shown);
    bolt.GetTransform().SetLocalPosition({0, shrine.Float("boltHeight", 1.1f), 0});
    AddShape(bolt, shrine.Text("boltMesh", "ShrineBolt"), shrine.Colour("boltColour", White), shrine.Vector("boltSize", {0.5f, 1, 0.2f}));
    bolt.AddComponent<RotateX>().rotateSpeed = shrine.Float("boltRotateSpeed", 90);
    SceneObject& area = scenes.Create("Area", &shown);
    area.SetLayer(LayerNamed("BuildingTrigger"));
    auto& circle = area.AddComponent<engine::CircleCollider>(shrine.Float("areaRadius", 1.5f));
    circle.height = shrine.Float("areaHeight", 2);
    circle.isTrigger = true;
    auto& trigger = area.AddComponent<SuperPowerTrigger>();
    // This id has to equal the one BuildBonusContent passes to BuildSuperpowerPopup. Both read
    // popupId with the same default, so the default must be changed in both places or in neither.
    trigger.PopupID = place.Text("popupId", "superpower_1");
    trigger.placement = shrine.Text("placement", "superpower");
    trigger.powerDuration = shrine.Int("powerDuration", 1);
    // Added last, when the child it is to show is already in place.
    root.AddComponent<DecorationController>();
}

// Reads a mesh id and its size from the section named by key. The mesh and size arguments stand in
// separately, so a section may override just one of them.
SuperPowerController::MeshShape Shape(const SceneValues& values, const char* key, const char* mesh, Vec3 size) {
    const SceneValues s = values.Section(key);
    return {s.Text("mesh", mesh), s.Vector("size", size)};
}

// Adds the superpower to a player that is already built, reusing its PopTool child where there is
// one and adding a cord and a glow.
void BuildSuperPower(PlayerController& player, const SceneValues& values) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& object = player.Owner();
    const bool wasActive = object.ActiveSelf();
    // The player is off while the controller is added and filled in, so the controller is not
    // active with half its fields set. The state saved above is put back at the end, which leaves
    // a player that was inactive still inactive.
    object.SetActive(false);
    auto& power = object.AddComponent<SuperPowerController>();
    power.speedMultiplier = values.Float("speedMultiplier", 1.5f);
    power.rollMesh3 = Shape(values, "roll3", "PopTool", {2.6f, 0.3f, 0.25f});
    power.rollMesh5 = Shape(values, "roll5", "PopToolWide", {4.3f, 0.3f, 0.25f});
    power.cordMesh3 = Shape(values, "cord3", "PopToolCord", {2.2f, 0.06f, 0.06f});
    power.cordMesh5 = Shape(values, "cord5", "PopToolCordWide", {3.9f, 0.06f, 0.06f});
    // The tool is found by name among the player's children. Without it the renderer, collider and
    // cord fields stay unset, while the glow below is still made.
    if (engine::Transform* toolT = object.GetTransform().Find("PopTool")) {
        SceneObject& tool = toolT->Owner();
        power.rollRend = tool.GetComponent<engine::Renderer>();
        power.rollCollider = tool.GetComponent<engine::BoxCollider>();
        SceneObject& cord = scenes.Create("Cord", &tool);
        cord.GetTransform().SetLocalPosition(values.Vector("cordPosition", {0, 0.3f, -0.18f}));
        // The cord begins with the shape of cordMesh3, the narrower pair. By default each cord is
        // 0.4 shorter than its roll: 2.2 against 2.6, and 3.9 against 4.3.
        power.cordRend = AddShape(cord, power.cordMesh3.meshId, values.Colour("cordColour", White), power.cordMesh3.size);
    }
    SceneObject& glow = scenes.Create("SuperPowerGlow", &object);
    AddShape(glow, values.Text("glowMesh", "SuperPowerGlow"), values.Colour("glowColour", {1, 0.9f, 0.4f, 0.5f}),
             values.Vector("glowSize", {1.6f, 2, 1.6f}));
    power.glow = glow;
    object.SetActive(wasActive);
}

}  // namespace

void BuildBonusContent(WorldSceneContext& context, PortalGenerator& portals) {
    const SceneValues values = SceneValues::Load(BonusValuesPath);
    engine::Scenes& scenes = engine::Scenes::Current();
    // May be null: the pickup generator is then given no player, and the superpower step at the
    // end is skipped.
    PlayerController* player = context.player;

    SceneObject& generatorObject = scenes.Create("SimpleDimpleGenerator");
    auto& pickups = generatorObject.AddComponent<SimpleDimpleGenerator>();
    pickups.cooldownMax = values.Section("generator").Float("cooldownMax", 120);
    const SceneValues pickup = values.Section("pickup");
    // Both templates take trigger, camera and popup settings from the common pickup section; the
    // normal and golden sections supply just the name, mesh and colour.
    pickups.simpleDimpleTemplate = BuildPickupTemplate(pickup, pickup.Section("normal"), false);
    pickups.goldenSimpleDimpleTemplate = BuildPickupTemplate(pickup, pickup.Section("golden"), true);
    pickups.playerController = player;
    // Without an object of this name both HUD links stay unset, so the HUD has to be created
    // before this call.
    if (SceneObject* hud = scenes.FindByName("InGameUI", true)) {
        pickups.InGameUICanvas = hud;
        pickups.uiController = hud->GetComponent<UIController>();
    }

    // Comes after the pickup generator because it keeps a reference to it.
    SceneObject& luckyObject = scenes.Create("LuckyGenerator");
    auto& lucky = luckyObject.AddComponent<LuckyGenerator>();
    lucky.portalGenerator = portals;
    lucky.simpleDimpleGenerator = pickups;

    const SceneValues shrine = values.Section("shrine");
    // Each entry gives its shrine a name, a cell and a popup id; the look, area and power duration
    // are shared by all shrines.
    for (const SceneValues& place : values.List("shrines")) {
        BuildShrine(context.world, place, shrine);
        // Without a popup canvas the shrine is still built, but no popup is made for its id.
        if (context.popupCanvas)
            BuildSuperpowerPopup(*context.popupCanvas, place.Text("popupId", "superpower_1"), values.Section("superpowerPopup"));
    }
    if (player) BuildSuperPower(*player, values.Section("superpower"));
}
