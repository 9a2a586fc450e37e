/*
 * Turns the shop and storage entries of the play values into building templates. Both builders
 * begin with BuildingRoot, which makes the trigger root and the solid body, and then add their own
 * component, id and label to that same root. A storage also gets a doormat and its helpers. The
 * common building section supplies the sizes and the appear clip, while each entry supplies the
 * name, mesh and colour. The result refers to the IslandObject on each root, in the order of the
 * entries.
 */
#include "game/content/BuildingTemplates.h"

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/ClipPlayer.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"
#include "game/content/PlayContentParts.h"
#include "game/content/SceneValues.h"
#include "game/content/UiLabels.h"
#include "game/play/FidgetShop.h"
#include "game/play/FidgetStorage.h"
#include "game/play/NPCInput.h"
#include "game/play/PlayerController.h"
#include "game/play/PopperController.h"
#include "game/ui/NPCMessageUI.h"
#include "game/ui/ShopWorldUI.h"
#include "game/world/IslandObject.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The root (appear animation, trigger area) and the solid building behind it.
IslandObject& BuildingRoot(const std::string& name, const SceneValues& building, const SceneValues& look) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& root = scenes.CreateTemplate(name);
    root.SetLayer(LayerNamed("BuildingTrigger"));
    auto& islandObject = root.AddComponent<IslandObject>();
    auto& appear = AddClip(root, building.Section("appear"), "BuildingAppear", 0.5f);
    // The appear clip plays whenever the root is enabled, so showing a building is enough to
    // animate it.
    appear.playOnEnable = true;
    islandObject.appearAnimation = appear;
    // With the defaults the trigger runs in z from -0.4 to 2.0 and the solid body from -2 to 0.
    // They overlap by 0.4, so the trigger area reaches right up to the front wall.
    root.AddComponent<engine::BoxCollider>(building.Vector("triggerSize", {3, 2, 2.4f}),
                                           building.Vector("triggerCentre", {0, 1, 0.8f}))
        .isTrigger = true;
    SceneObject& body = scenes.Create("Building", &root);
    body.SetLayer(LayerNamed("Building"));
    const Vec3 size = building.Vector("bodySize", {3.6f, 2.4f, 2});
    const Vec3 centre = building.Vector("bodyCentre", {0, 1.2f, -1});
    // Only x and z move the body; the height goes into the collider's centre instead, which keeps
    // the object's origin on the ground. By default a box 2.4 high centred at 1.2 stands from 0 to
    // 2.4.
    body.GetTransform().SetLocalPosition({centre.x, 0, centre.z});
    body.AddComponent<engine::BoxCollider>(size, Vec3{0, centre.y, 0});
    AddShape(body, look.Text("mesh", "Building"), look.Colour("colour", {1, 1, 1, 1}), size);
    return islandObject;
}

// A helper: a walking character on "NPC" in its storage's colour, with its pop tool, input and
// "Storage full!" bubble.
NPCInput& BuildHelper(SceneObject& storage, int index, SceneObject& doormat, const SceneValues& helper,
                      const SceneValues& player, engine::Color storageColour) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& object = scenes.Create("Helper " + std::to_string(index + 1), &storage);
    object.SetLayer(LayerNamed("NPC"));
    // Helper and doormat are both children of the storage, so the local position can be copied as
    // it is. All helpers of a storage therefore start on the same spot.
    object.GetTransform().SetLocalPosition(doormat.GetTransform().LocalPosition());
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    auto& capsule = object.AddComponent<engine::CircleCollider>(helper.Float("radius", 0.3f));
    capsule.height = helper.Float("height", 1.3f);
    // Half the height puts the collider's foot at the object's origin: 1.3 high gives a centre at
    // 0.65.
    capsule.center = {0, capsule.height * 0.5f, 0};
    // The keys count from 1 while index counts from 0, so the first helper looks for colour1. A
    // helper without a key of its own takes the storage's colour.
    const engine::Color colour = helper.Has("colour" + std::to_string(index + 1))
                                     ? helper.Colour("colour" + std::to_string(index + 1), storageColour)
                                     : storageColour;
    // The shape is sized from the collider, with the radius doubled into a width: 0.3 becomes 0.6.
    AddShape(object, helper.Text("mesh", "Helper"), colour, {capsule.radius * 2, capsule.height, capsule.radius * 2});
    auto& animator = object.AddComponent<engine::Animator>();
    animator.controller = "Helper";
    auto& controller = object.AddComponent<PlayerController>();
    controller.moveSpeed = helper.Float("moveSpeed", 2.2f);
    controller.rotateSpeed = helper.Float("rotateSpeed", 540);
    controller.moveSpeedSmoothDamp = helper.Float("moveSpeedSmoothDamp", 8);
    controller.animator = animator;

    // The tool is read from the player's section, so a change to the player's tool there changes
    // the helpers' tools as well.
    const SceneValues toolValues = player.Section("popTool");
    SceneObject& tool = scenes.Create("PopTool", &object);
    tool.SetLayer(LayerNamed("Popper"));
    tool.GetTransform().SetLocalPosition(toolValues.Vector("position", {0, 0.1f, 0.7f}));
    tool.AddComponent<PopperController>();
    // One size serves both the trigger box and the visible shape, so the area that pops matches
    // what is seen.
    const Vec3 roll = toolValues.Vector("triggerSize", {2.6f, 0.3f, 0.25f});
    tool.AddComponent<engine::BoxCollider>(roll).isTrigger = true;
    AddShape(tool, toolValues.Text("mesh", "PopTool"), toolValues.Colour("colour", {1, 0.4f, 0.4f, 1}), roll);
    auto& toolAnimator = tool.AddComponent<engine::Animator>();
    toolAnimator.controller = "PopTool";
    controller.popperAnimator = toolAnimator;

    auto& input = object.AddComponent<NPCInput>();
    input.startingPoint = doormat;
    input.playerController = controller;
    input.routeRetryDelay = helper.Float("routeRetryDelay", 1);
    // The bubble is built under the helper and switched off on its own, so it stays hidden when
    // the helper itself is switched on.
    SceneObject& message = BuildNPCMessage(object).Owner();
    message.SetActive(false);
    input.messageObject = message;
    // Hidden until the storage places and hires it.
    object.SetActive(false);
    return input;
}

}  // namespace

std::vector<engine::Ref<IslandObject>> BuildShopTemplates(const SceneValues& play) {
    const SceneValues building = play.Section("building");
    // One limit for all shops, read outside the loop.
    const int sellMaxCount = play.Section("shop").Int("sellMaxCount", 100);
    std::vector<engine::Ref<IslandObject>> templates;
    for (const SceneValues& shopValues : play.List("shops")) {
        const int storeIndex = shopValues.Int("storeIndex", 10101);
        // The index also makes the fallback name, so a shop with index 10101 and no name becomes
        // Shop_10101.
        IslandObject& root = BuildingRoot(shopValues.Text("name", "Shop_" + std::to_string(storeIndex)), building, shopValues);
        auto& shop = root.Owner().AddComponent<FidgetShop>();
        shop.storeIndex = storeIndex;
        shop.sellMaxCount = sellMaxCount;
        shop.worldUI = BuildShopLabel(root.Owner());
        templates.emplace_back(root);
    }
    return templates;
}

std::vector<engine::Ref<IslandObject>> BuildStorageTemplates(const SceneValues& play) {
    const SceneValues building = play.Section("building");
    const SceneValues storageValues = play.Section("storage");
    const SceneValues helper = play.Section("helper");
    const SceneValues player = play.Section("player");
    std::vector<engine::Ref<IslandObject>> templates;
    for (const SceneValues& look : play.List("storages")) {
        const int storageId = look.Int("storageId", 10101);
        IslandObject& root = BuildingRoot(look.Text("name", "Storage_" + std::to_string(storageId)), building, look);
        SceneObject& object = root.Owner();
        auto& storage = object.AddComponent<FidgetStorage>();
        storage.storageId = storageId;
        storage.resourceMaxDisplayCount = storageValues.Int("resourceMaxDisplayCount", 10);
        storage.islandObject = root;
        // Has to come before the helpers: each one copies its position and keeps it as its
        // starting point.
        SceneObject& doormat = engine::Scenes::Current().Create("Doormat", &object);
        doormat.GetTransform().SetLocalPosition(storageValues.Vector("doormat", {0, 0, 1.2f}));
        storage.npcStartingPoint = doormat;
        // HelperCount fixes how many helpers are made, whatever the values say, and each fills the
        // slot of its index in npcs.
        for (int i = 0; i < FidgetStorage::HelperCount; ++i)
            storage.npcs[static_cast<size_t>(i)] = BuildHelper(object, i, doormat, helper, player, look.Colour("colour", {0.95f, 0.8f, 0.25f, 1}));
        BuildStorageLabel(object);
        templates.emplace_back(root);
    }
    return templates;
}
