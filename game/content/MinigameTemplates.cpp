/*
 * Builds one template per entry of the "minigames" list and, separately, the HUD controls that
 * start and leave a game. BuildMinigameBase lays down what the kinds share and creates the game
 * component; the spinner, bean and soap builders then add their shapes under the toy object and
 * fill the fields only their kind has. Values come from three places: look is the list entry,
 * shared is the "minigame" section and values is the section of the kind. References between parts
 * are set here by hand, so a renamed or reordered part has to be followed through the component
 * fields.
 */
#include "game/content/MinigameTemplates.h"

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Layers.h"
#include "engine/Rigidbody.h"
#include "engine/SkinnedMeshRenderer.h"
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
#include "game/play/FidgetBean.h"
#include "game/play/FidgetSoap.h"
#include "game/play/FidgetSoapBlock.h"
#include "game/play/FidgetSoapKnife.h"
#include "game/play/FidgetSpinner.h"
#include "game/play/SoapDestroyer.h"
#include "game/play/MinigameUIController.h"
#include "game/ui/WorldUIController.h"
#include "game/world/IslandObject.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr engine::Color White{1, 1, 1, 1};

// What every toy has: the trigger area, the toy on layer "Building" (played on "UI"), its display
// spot and close-up camera, the cooldown ring above it and the hint.
struct MinigameParts {
    engine::Ref<IslandObject> islandObject;
    SceneObject* root = nullptr;
    SceneObject* toy = nullptr;
    Vec3 spotAt;
};

// Game is deduced from the caller's null pointer, and the new component is handed back through it
// so the caller can set the fields of its own kind. A new game type needs the id, texts, camera,
// ring and hint fields assigned below, or the template does not compile.
template <class Game>
MinigameParts BuildMinigameBase(const SceneValues& look, const SceneValues& shared, const SceneValues& building,
                                Game*& gameOut) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const int id = look.Int("id", 10101);
    // Without a name the id makes one, so an entry with neither is called "Minigame_10101".
    SceneObject& root = scenes.CreateTemplate(look.Text("name", "Minigame_" + std::to_string(id)));
    // The root with the trigger box has a layer of its own, apart from the visible parts, which
    // sit on "Building".
    root.SetLayer(LayerNamed("BuildingTrigger"));
    auto& islandObject = root.AddComponent<IslandObject>();
    // The clip comes from the "building" section, so minigame tiles appear with the same animation
    // values as given there, or with "BuildingAppear" for 0.5 when it names none.
    auto& appear = AddClip(root, building.Section("appear"), "BuildingAppear", 0.5f);
    appear.playOnEnable = true;
    islandObject.appearAnimation = appear;
    root.AddComponent<engine::BoxCollider>(shared.Vector("triggerSize", {3.2f, 2, 3.2f})).isTrigger = true;

    auto& game = root.AddComponent<Game>();
    game.id = id;
    game.directions = look.Text("directions", "");
    game.icon = look.Text("icon", "");
    game.resourcesId = look.Text("resourcesId", "Spinner");
    game.resourcesCount = look.Int("resourcesCount", 10);
    game.objectTranformDuration = shared.Float("objectTranformDuration", 0.5f);
    game.objectTransformEase = EaseValue(shared, "objectTransformEase", engine::Ease::InOutSine);

    // The pedestal the toy stands on, with its emblem: what the tile offers, seen from afar.
    SceneObject& pedestal = scenes.Create("Pedestal", &root);
    pedestal.SetLayer(LayerNamed("Building"));
    pedestal.GetTransform().SetLocalPosition(shared.Vector("pedestalAt", {0, 0.3f, 0}));
    AddShape(pedestal, look.Text("pedestalMesh", "Pedestal"), look.Colour("colour", White),
             shared.Vector("pedestalSize", {1.8f, 0.3f, 1.8f}));

    // Left empty here: each kind adds its shapes to or under this object. The pedestal is a
    // sibling, so moving the toy leaves it standing.
    SceneObject& toy = scenes.Create("Toy", &root);
    toy.SetLayer(LayerNamed("Building"));
    game.toyObject = toy;

    SceneObject& spot = scenes.Create("DisplaySpot", &root);
    // The close-up camera and the hint are both placed relative to this point, so moving the
    // display spot in the values carries them along.
    const Vec3 spotAt = shared.Vector("displaySpot", {0, 1.2f, 0});
    spot.GetTransform().SetLocalPosition(spotAt);
    game.targetObjectT = spot;
    SceneObject& closeUp = scenes.Create("CloseUpCamera", &root);
    // An entry's own offset wins over the shared one. Has() is asked first because a plain
    // fallback would give the literal and skip the shared value. With the defaults the camera sits
    // at (0, 1.2, 0) + (0, 0.4, -3) = (0, 1.6, -3).
    const Vec3 offset = look.Has("closeUpOffset") ? look.Vector("closeUpOffset", {0, 0.4f, -3})
                                                  : shared.Vector("closeUpOffset", {0, 0.4f, -3});
    closeUp.GetTransform().SetLocalPosition(spotAt + offset);
    // Looking down at the toy, over the player who stands in front of it.
    const float pitch = look.Has("closeUpPitch") ? look.Float("closeUpPitch", 0) : shared.Float("closeUpPitch", 0);
    // Only the pitch is settable; yaw and roll stay 0, so the camera looks along the root's
    // forward axis, tilted up or down.
    closeUp.GetTransform().SetLocalEulerAngles({pitch, 0, 0});
    auto& camera = closeUp.AddComponent<engine::VirtualCamera>();
    camera.priority = shared.Int("closeUpPriority", 20);
    // The camera starts disabled, so its priority does not count for the view before a game
    // enables it.
    camera.SetEnabled(false);
    game.targetVirtualCamera = camera;

    // The cooldown ring above the toy, on a world-space canvas at its rest scale.
    SceneObject& label = scenes.Create("CooldownLabel", &root);
    label.GetTransform().SetLocalPosition({0, shared.Float("labelHeight", 2.4f), 0});
    // Canvas units become world units through this scale: a ring 120 wide at 0.01 is 1.2 across.
    const float scale = shared.Float("labelScale", 0.01f);
    label.GetTransform().SetLocalScale({scale, scale, scale});
    // The game keeps the same scale as the label has now. Change both together, or the label's
    // rest size and the stored one differ.
    game.worldUIRestScale = {scale, scale, scale};
    label.AddComponent<engine::Canvas>().renderMode = engine::Canvas::RenderMode::WorldSpace;
    const engine::Vec2 ringSize = UiVec2(shared, "ringSize", {120, 120});
    label.AddComponent<engine::RectTransform>(ringSize);
    game.worldUI = label.AddComponent<WorldUIController>();
    // The ring is centred on the label and given the canvas's own size, so it fills the canvas
    // exactly.
    SceneObject& ring = UiRect(label, "Ring", {0.5f, 0.5f}, {}, ringSize);
    auto& image = UiImage(ring, shared.Text("ringSprite", "Sprites/UI/CooldownRing"), White);
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Radial360;
    // An empty ring at the start: no cooldown shows until the fill amount is raised.
    image.SetFillAmount(0);
    game.coolDown = image;

    SceneObject& hint = scenes.Create("Hint", &root);
    // With the defaults the hint hovers at (0.5, 2, -0.6): beside the display spot, above it and
    // nearer to the close-up camera.
    hint.GetTransform().SetLocalPosition(spotAt + shared.Vector("hintOffset", {0.5f, 0.8f, -0.6f}));
    AddShape(hint, shared.Text("hintMesh", "PointingHand"), White, {0.4f, 0.4f, 0.4f});
    hint.SetActive(false);
    game.tutorialObject = hint;
    gameOut = &game;
    return {islandObject, &root, &toy, spotAt};
}

// Sets the layer on the part itself, so no caller has to rely on a child taking over its parent's
// layer.
SceneObject& Part(SceneObject& parent, const std::string& name, int layer) {
    SceneObject& o = engine::Scenes::Current().Create(name, &parent);
    o.SetLayer(layer);
    return o;
}

// The toy object itself draws the stand, and the spinner hangs under a mount above it. Mount and
// spinner are stored separately in the game, so each can be turned without moving the stand.
engine::Ref<IslandObject> BuildSpinnerTemplate(const SceneValues& look, const SceneValues& shared, const SceneValues& values,
                                               const SceneValues& building) {
    FidgetSpinner* game = nullptr;
    MinigameParts parts = BuildMinigameBase(look, shared, building, game);
    game->leanFidgetForce = values.Float("leanFidgetForce", 15);
    game->leanFidgetDuration = values.Float("leanFidgetDuration", 0.5f);
    game->oneTurnRotation = values.Int("oneTurnRotation", 360);
    const int rest = LayerNamed("Building");
    SceneObject& toy = *parts.toy;
    // The stand, the spinner and the pedestal all take the entry's "colour", so one value tints
    // the whole tile.
    AddShape(toy, values.Text("standMesh", "SpinnerStand"), look.Colour("colour", White), {0.6f, 0.8f, 0.6f});
    SceneObject& mount = Part(toy, "Mount", rest);
    mount.GetTransform().SetLocalPosition({0, values.Float("mountHeight", 0.9f), 0});
    SceneObject& spinner = Part(mount, "Spinner", rest);
    AddShape(spinner, values.Text("spinnerMesh", "FidgetSpinner"), look.Colour("colour", White), {0.8f, 0.1f, 0.8f});
    game->spinnerParent = mount;
    game->spinner = spinner;
    return parts.islandObject;
}

// A pea pod with a mount per bean; each mount's sphere is what a tap's ray hits, its first child
// the bean that comes out.
engine::Ref<IslandObject> BuildBeanTemplate(const SceneValues& look, const SceneValues& shared, const SceneValues& values,
                                            const SceneValues& building) {
    FidgetBean* game = nullptr;
    MinigameParts parts = BuildMinigameBase(look, shared, building, game);
    engine::Scenes& scenes = engine::Scenes::Current();
    const int rest = LayerNamed("Building");
    // The mask defaults to "UI" while the mounts are built on "Building", so it does not cover
    // them at rest; it matches once the toy is on its playing layer. A changed "layerMask" has to
    // name that layer.
    game->lm = engine::Layers::Current().GetMask({values.Text("layerMask", "UI")});
    game->startLocalPosition = values.Vector("startLocalPosition", {0, 0, 0});
    game->targetLocalPosition = values.Vector("targetLocalPosition", {0, 0.35f, 0.15f});
    game->targetLocalScale = values.Vector("targetLocalScale", {1, 1, 1});
    game->gameIterCount = values.Int("gameIterCount", 3);
    game->beanShowingDuration = values.Float("beanShowingDuration", 0.25f);
    game->initialBeanTurnDuration = values.Float("initialBeanTurnDuration", 0.15f);
    game->initialBeanHidingDuration = values.Float("initialBeanHidingDuration", 0.25f);
    SceneObject& pod = Part(*parts.toy, "Pod", rest);
    pod.GetTransform().SetLocalPosition(values.Vector("podPosition", {0, 0.5f, 0}));
    // The renderer gets FidgetBean::BeanCount blend shapes whatever the length of "mounts", so
    // adding a mount to the values does not add a shape to the pod.
    auto& podMesh = pod.AddComponent<engine::SkinnedMeshRenderer>(FidgetBean::BeanCount);
    podMesh.meshId = values.Text("podMesh", "BeanPod");
    podMesh.materialId = podMesh.meshId;
    podMesh.color = look.Colour("colour", White);
    const Vec3 podSize = values.Vector("podSize", {1.2f, 0.35f, 0.45f});
    // Raised by half the height so the box stands on the pod's origin: a height of 0.35 spans 0 to
    // 0.35.
    podMesh.localBounds = engine::Bounds({0, podSize.y * 0.5f, 0}, podSize);
    game->skinnedMeshRenderer = podMesh;
    const float radius = values.Float("mountRadius", 0.25f);
    const engine::Color beanColour = values.Colour("beanColour", {0.5f, 0.85f, 0.4f, 1});
    // Mounts are stored in list order, so an index into beanParentTransform is also the index in
    // "mounts". An empty list gives a pod without beans.
    for (const SceneValues& mountValues : values.List("mounts")) {
        SceneObject& mount = Part(pod, "Mount", rest);
        mount.GetTransform().SetLocalPosition(mountValues.Vector("position", {}));
        mount.AddComponent<engine::CircleCollider>(radius).isTrigger = true;
        // The bean has to stay the mount's first child; anything else put under the mount goes
        // after it.
        SceneObject& bean = scenes.Create("Bean", &mount);
        bean.SetLayer(rest);
        // The bean's bounds follow the mount radius: 0.25 * 1.6 = 0.4, a little less than the
        // sphere's diameter of 0.5, so the tap area reaches past the bean.
        AddShape(bean, values.Text("beanMesh", "Bean"), beanColour, Vec3{radius, radius, radius} * 1.6f);
        game->beanParentTransform.emplace_back(mount);
    }
    return parts.islandObject;
}

// The sliced bar: slices side by side, each a row of pieces (tag "Soap") with a trigger round it,
// on a board that holds the loose pieces.
SceneObject& BuildSlicedSoap(SceneObject& parent, const SceneValues& values, bool isTemplate) {
    // Called twice with the same values, once for the bar in the scene and once for its template,
    // so both have identical slices. The parent is used only for the first; a template is created
    // without one.
    engine::Scenes& scenes = engine::Scenes::Current();
    const int rest = LayerNamed("Building");
    SceneObject& soap = isTemplate ? scenes.CreateTemplate("SlicedSoap") : scenes.Create("SlicedSoap", &parent);
    soap.SetLayer(rest);
    const engine::Color colour = values.Colour("soapColour", {0.96f, 0.72f, 0.69f, 1});
    const Vec3 boardSize = values.Vector("boardSize", {1.9f, 0.1f, 1.3f});
    SceneObject& board = Part(soap, "Board", rest);
    // The box hangs below the origin, its top at y = 0, which is the height the slices are placed
    // at. With a thickness of 0.1 it spans -0.1 to 0.
    board.AddComponent<engine::BoxCollider>(boardSize, Vec3{0, -boardSize.y * 0.5f, 0});
    // AddShape stands its bounds on the origin, so they are replaced here to match the collider
    // below it.
    AddShape(board, values.Text("boardMesh", "SoapBoard"), values.Colour("boardColour", {0.75f, 0.6f, 0.45f, 1}), boardSize)
        .localBounds = engine::Bounds({0, -boardSize.y * 0.5f, 0}, boardSize);
    const int slices = values.Int("slices", 6);
    const int pieces = values.Int("piecesPerSlice", 4);
    const Vec3 piece = values.Vector("pieceSize", {0.24f, 0.3f, 0.2f});
    for (int s = 0; s < slices; ++s) {
        SceneObject& slice = Part(soap, "Slice " + std::to_string(s + 1), rest);
        // Centres the row on the bar, with 5% of a piece's width as the gap. Six slices of 0.24
        // lie 0.252 apart, from -2.5 * 0.252 = -0.63 to 0.63.
        slice.GetTransform().SetLocalPosition({(static_cast<float>(s) - (slices - 1) * 0.5f) * piece.x * 1.05f, 0, 0});
        // One trigger spans the whole row of pieces: four pieces 0.2 deep give 0.8. It is raised
        // by half its height to stand on the board.
        slice.AddComponent<engine::BoxCollider>(Vec3{piece.x, piece.y, piece.z * static_cast<float>(pieces)},
                                                Vec3{0, piece.y * 0.5f, 0})
            .isTrigger = true;
        slice.AddComponent<FidgetSoapBlock>();
        for (int p = 0; p < pieces; ++p) {
            SceneObject& block = Part(slice, "Piece", rest);
            block.tag = SoapDestroyer::SoapTag;
            // Centred like the slices but along z: four pieces 0.2 deep sit at -0.3, -0.1, 0.1 and
            // 0.3.
            block.GetTransform().SetLocalPosition({0, 0, (static_cast<float>(p) - (pieces - 1) * 0.5f) * piece.z});
            auto& body = block.AddComponent<engine::Rigidbody>();
            // Kinematic bodies are not moved by gravity or contacts, so the bar keeps its shape
            // until a piece is released.
            body.isKinematic = true;
            // The collider is 5% smaller than the piece's cell, so neighbours do not touch and
            // push each other apart once loose. A depth of 0.2 becomes 0.19, which leaves 0.01
            // between pieces.
            block.AddComponent<engine::BoxCollider>(piece * 0.95f, Vec3{0, piece.y * 0.5f, 0});
            AddShape(block, values.Text("pieceMesh", "SoapPiece"), colour, piece * 0.95f);
        }
    }
    return soap;
}

// Whole bar, sliced bar, destroyers and knife all hang under the stand, so "standPosition" moves
// them together and the other positions are relative to it. At rest only the whole bar shows; the
// sliced bar and the knife are switched off.
engine::Ref<IslandObject> BuildSoapTemplate(const SceneValues& look, const SceneValues& shared, const SceneValues& values,
                                            const SceneValues& building) {
    FidgetSoap* game = nullptr;
    MinigameParts parts = BuildMinigameBase(look, shared, building, game);
    engine::Scenes& scenes = engine::Scenes::Current();
    const int rest = LayerNamed("Building");
    // The toy's first child holds the bars: the whole one shown at rest, the sliced one in play.
    SceneObject& stand = Part(*parts.toy, "Stand", rest);
    stand.GetTransform().SetLocalPosition(values.Vector("standPosition", {0, 0.2f, 0}));
    SceneObject& whole = Part(stand, "WholeSoap", rest);
    AddShape(whole, values.Text("wholeMesh", "SoapBar"), values.Colour("soapColour", {0.96f, 0.72f, 0.69f, 1}),
             values.Vector("wholeSize", {1.5f, 0.3f, 0.8f}));
    game->soapWhole = whole;
    SceneObject& sliced = BuildSlicedSoap(stand, values, false);
    sliced.SetActive(false);
    game->soapT = sliced;
    // The stand is passed only because the signature asks for a parent; with isTemplate set it is
    // not used.
    game->soapTemplate = BuildSlicedSoap(stand, values, true);

    // Trigger boxes with a SoapDestroyer each. The pieces carry the tag constant of that same
    // class, so both sides keep to one name.
    for (const SceneValues& destroyerValues : values.List("destroyers")) {
        SceneObject& destroyer = Part(stand, "SoapDestroyer", rest);
        destroyer.GetTransform().SetLocalPosition(destroyerValues.Vector("position", {}));
        destroyer.AddComponent<engine::BoxCollider>(destroyerValues.Vector("size", {2.4f, 1, 0.6f})).isTrigger = true;
        destroyer.AddComponent<SoapDestroyer>();
    }

    const SceneValues knifeValues = values.Section("knife");
    // The layer and the tag come from constants of the play classes rather than from the values,
    // so the built knife and the code that tests for it cannot drift apart.
    SceneObject& knifeObject = Part(stand, "Knife", LayerNamed(FidgetSoapKnife::RestingLayer));
    knifeObject.tag = FidgetSoapBlock::KnifeTag;
    knifeObject.GetTransform().SetLocalPosition(knifeValues.Vector("rest", {0, 0.15f, 0.75f}));
    // The knife is kinematic and its blade a trigger, so it passes through the pieces and reports
    // overlaps instead of shoving them by contact.
    knifeObject.AddComponent<engine::Rigidbody>().isKinematic = true;
    const Vec3 blade = knifeValues.Vector("bladeSize", {0.12f, 0.3f, 0.5f});
    knifeObject.AddComponent<engine::BoxCollider>(blade, Vec3{0, blade.y * 0.5f, 0}).isTrigger = true;
    AddShape(knifeObject, knifeValues.Text("mesh", "Knife"), knifeValues.Colour("colour", {0.8f, 0.84f, 0.9f, 1}), blade);
    auto& knife = knifeObject.AddComponent<FidgetSoapKnife>();
    knife.moveMaxSpeedMax = knifeValues.Float("moveMaxSpeedMax", 8);
    knife.moveMaxSpeedMin = knifeValues.Float("moveMaxSpeedMin", 1.5f);
    // Starts at the upper speed limit, 8 by default. This has to follow the line that reads
    // moveMaxSpeedMax.
    knife.moveMaxSpeed = knife.moveMaxSpeedMax;
    knife.dampDamp = knifeValues.Float("dampDamp", 0.25f);
    knife.cutForce = knifeValues.Float("cutForce", 4);
    // A second collider on a child, so it can have a layer of its own and be switched apart from
    // the blade. It is not a trigger, and it starts inactive.
    SceneObject& mover = Part(knifeObject, "MoveCollider", LayerNamed(knifeValues.Text("moveColliderLayer", "Default").c_str()));
    mover.AddComponent<engine::BoxCollider>(knifeValues.Vector("moveColliderSize", {0.1f, 0.3f, 0.1f}));
    mover.SetActive(false);
    knife.moveCollider = mover;
    // Switched off only after its parts and fields are set; the game holds the reference it needs
    // to turn the knife on.
    knifeObject.SetActive(false);
    game->knife = knife;
    (void)scenes;
    return parts.islandObject;
}

}  // namespace

// Templates come out in the order of the list, and an empty list gives an empty vector. A kind
// other than "bean" or "soap", or none, builds a spinner. Entries of the same kind share that
// kind's section and differ only in what their own entry sets, such as id, colour, icon and
// reward.
std::vector<engine::Ref<IslandObject>> BuildMinigameTemplates(const SceneValues& play) {
    const SceneValues shared = play.Section("minigame");
    const SceneValues building = play.Section("building");
    std::vector<engine::Ref<IslandObject>> templates;
    for (const SceneValues& look : play.List("minigames")) {
        const std::string kind = look.Text("kind", "spinner");
        if (kind == "bean") templates.push_back(BuildBeanTemplate(look, shared, play.Section("bean"), building));
        else if (kind == "soap") templates.push_back(BuildSoapTemplate(look, shared, play.Section("soap"), building));
        else templates.push_back(BuildSpinnerTemplate(look, shared, play.Section("spinner"), building));
    }
    return templates;
}

// Builds the canvas with the start button and the in-game overlay, and connects both buttons to
// the controller. The canvas stays inactive until the last step, so the controller wakes with its
// fields set.
MinigameUIController& BuildMinigameUI(const SceneValues& play) {
    const SceneValues values = play.Section("minigameUI");
    engine::Scenes& scenes = engine::Scenes::Current();
    // The volume has an object of its own outside the canvas, so switching the canvas does not
    // switch the effect.
    scenes.Create("MinigameVolume").AddComponent<engine::Volume>();

    SceneObject& canvasObject = scenes.Create("MinigameUI");
    canvasObject.SetActive(false);
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = values.Int("canvasSortingOrder", 15);
    canvasObject.AddComponent<engine::UiRaycaster>();
    auto& controller = canvasObject.AddComponent<MinigameUIController>();
    // Both click handlers copy this Ref and ask it for the controller on each tap, so a tap that
    // finds none does nothing.
    engine::Ref<MinigameUIController> ref(controller);
    const engine::Color textColour = values.Colour("textColour", White);
    const float fontSize = values.Float("fontSize", 44);

    SceneObject& button = UiRect(canvasObject, "MinigameButton", values.Section("button"));
    UiButton(button, "minigame_start", values.Text("buttonSprite", "Sprites/UI/RoundButton"), White).OnClick.Add([ref] {
        if (MinigameUIController* c = ref.Get()) c->StartMinigame();
    });
    // Read again from the button's section to scale the icon with it: 180 * 0.7 = 126 on each
    // side.
    const engine::Vec2 buttonSize = UiVec2(values.Section("button"), "size", {180, 180});
    controller.icon = UiImage(UiRect(button, "Icon", {0.5f, 0.5f}, {}, buttonSize * 0.7f), "", White);
    // Hidden on its own, so that activating the canvas below does not show it. The overlay is
    // treated the same way.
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
