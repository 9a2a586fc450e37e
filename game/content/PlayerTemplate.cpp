/*
 * Assembles the player as one object with the pop tool and two arm solvers as children, then the
 * joystick on a canvas of its own. Both are built inactive and switched on last, so their
 * components wake with all references in place. The context's world has to be set before, since
 * the controller takes it from there.
 */
#include "game/content/PlayerTemplate.h"

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Canvas.h"
#include "engine/CircleCollider.h"
#include "engine/IkSolver.h"
#include "engine/Image.h"
#include "engine/Joystick.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"
#include "engine/UiRaycaster.h"
#include "game/content/PlayContentParts.h"
#include "game/content/PlayContent.h"
#include "game/content/SceneTemplates.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/content/WorldPurchaser.h"
#include "game/play/PlayerController.h"
#include "game/play/PlayerInput.h"
#include "game/play/PopperController.h"
#include "game/world/World.h"

namespace {

// The joystick component sits on the base and moves the knob, which is the base's child and so is
// placed relative to its centre.
void BuildJoystick(const SceneValues& values) {
    engine::Scenes& scenes = engine::Scenes::Current();
    engine::SceneObject& canvasObject = scenes.Create("JoystickCanvas");
    canvasObject.SetActive(false);
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = values.Int("canvasSortingOrder", 5);
    canvasObject.AddComponent<engine::UiRaycaster>();
    const engine::Color colour = values.Colour("colour", {1, 1, 1, 0.6f});
    engine::SceneObject& base = UiRect(canvasObject, "Joystick", values.Section("base"));
    UiImage(base, values.Text("baseSprite", "Sprites/UI/JoystickBase"), colour);
    engine::SceneObject& knob = UiRect(base, "Knob", {0.5f, 0.5f}, {}, UiVec2(values, "knobSize", {100, 100}));
    UiImage(knob, values.Text("knobSprite", "Sprites/UI/JoystickKnob"), colour);
    // Relies on UiRect giving the knob its RectTransform; the component only holds a reference to
    // it.
    base.AddComponent<engine::Joystick>().knob = knob.GetComponent<engine::RectTransform>();
    canvasObject.SetActive(true);
}

}  // namespace

PlayerController& BuildPlayer(WorldSceneContext& context, const SceneValues& play) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const SceneValues values = play.Section("player");
    engine::SceneObject& player = scenes.Create("Player");
    // Wakes once every part is in place (the controller looks them up).
    player.SetActive(false);
    // Tag and layer are separate marks. The tag comes from PlayerController's constant, so code
    // that compares against it keeps to the same name.
    player.tag = PlayerController::PlayerTag;
    player.SetLayer(LayerNamed("Player"));
    player.GetTransform().SetPosition(values.Vector("spawn", {}));
    // A body that walls and buildings stop; it never falls.
    auto& body = player.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    // The collider gets a height as well as a radius, and its centre lies at half that height, so
    // the player's origin is at the feet. A height of 1.6 puts the centre at 0.8.
    auto& capsule = player.AddComponent<engine::CircleCollider>(values.Float("radius", 0.35f));
    capsule.height = values.Float("height", 1.6f);
    capsule.center = {0, capsule.height * 0.5f, 0};
    AddShape(player, values.Text("mesh", "Character"), values.Colour("colour", {0.3f, 0.6f, 1, 1}),
             {capsule.radius * 2, capsule.height, capsule.radius * 2});
    auto& bodyAnimator = player.AddComponent<engine::Animator>();
    bodyAnimator.controller = values.Text("animatorController", "Character");
    player.AddComponent<PlayerInput>();
    auto& controller = player.AddComponent<PlayerController>();
    controller.world = context.world;
    controller.rotateSpeed = values.Float("rotateSpeed", 720);
    controller.moveSpeedSmoothDamp = values.Float("moveSpeedSmoothDamp", 8);
    controller.animator = bodyAnimator;

    SceneValues toolValues = values.Section("popTool");
    // As a child the tool follows the player's position and turn, and its offset of 0.7 on z stays
    // in front.
    engine::SceneObject& tool = scenes.Create("PopTool", &player);
    tool.SetLayer(LayerNamed("Popper"));
    tool.GetTransform().SetLocalPosition(toolValues.Vector("position", {0, 0.1f, 0.7f}));
    tool.AddComponent<PopperController>();
    const engine::Vec3 roll = toolValues.Vector("triggerSize", {2.6f, 0.3f, 0.25f});
    // The trigger and the drawn bounds use the same size, so a wider roller in the values also
    // reaches more bubbles to either side.
    tool.AddComponent<engine::BoxCollider>(roll).isTrigger = true;
    AddShape(tool, toolValues.Text("mesh", "PopTool"), toolValues.Colour("colour", {1, 0.4f, 0.4f, 1}), roll);
    auto& toolAnimator = tool.AddComponent<engine::Animator>();
    toolAnimator.controller = toolValues.Text("animatorController", "PopTool");
    // The tool has an Animator of its own; the controller keeps it apart from the body's, which is
    // in controller.animator.
    controller.popperAnimator = toolAnimator;

    // The arms grip the tool's handle while it is out.
    engine::SceneObject& left = scenes.Create("ArmLeft", &player);
    left.GetTransform().SetLocalPosition(values.Vector("armLeft", {-0.3f, 1, 0.35f}));
    controller.ikLeft = left.AddComponent<engine::IkSolver>();
    engine::SceneObject& right = scenes.Create("ArmRight", &player);
    right.GetTransform().SetLocalPosition(values.Vector("armRight", {0.3f, 1, 0.35f}));
    controller.ikRight = right.AddComponent<engine::IkSolver>();
    // Added while the player is still inactive, so the purchaser's parts wake together with the
    // rest. Parts added later belong above this activation too.
    AddPurchaser(player);
    player.SetActive(true);

    BuildJoystick(play.Section("joystick"));
    return controller;
}
