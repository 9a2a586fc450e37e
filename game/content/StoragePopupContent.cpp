/*
 * Builds the storage popup on a canvas of its own: a panel with a close button, three helper rows
 * and a capacity row. The canvas stays off while the controller and its rows are created and
 * wired, and is switched on as the last step. One Look and one upgrade button builder serve all
 * four rows, so a change there shows in each of them.
 */
#include "game/content/StoragePopupContent.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "game/content/PlayContentParts.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/ads/QVSDKRewardedAdMediator.h"
#include "game/ads/RewardedAdButton.h"
#include "game/play/StorageCapacityUpgradeController.h"
#include "game/play/StorageHelperUpgradeController.h"
#include "game/play/StoragePopUpController.h"
#include "game/play/UpgradeButton.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr engine::Color White{1, 1, 1, 1};

// The text style handed down to the rows; the upgrade buttons derive their own from its size.
struct Look {
    engine::Color text;
    float fontSize;
};

engine::Text& Label(SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const Look& look,
                    std::string text = "", engine::Text::Alignment align = engine::Text::Alignment::Left) {
    engine::Text& label = UiText(UiRect(parent, name, anchor, position, size), std::move(text), look.fontSize, look.text);
    label.alignment = align;
    return label;
}

// The coin button and, in the same place, the video button.
UpgradeButton& BuildUpgradeButton(SceneObject& row, const std::string& id, const SceneValues& popup, const Look& look) {
    // Both buttons are children of this one object and have its full size, so one can take the
    // other's place without moving anything.
    SceneObject& object = UiRect(row, "UpgradeButton", popup.Section("button"));
    auto& upgrade = object.AddComponent<UpgradeButton>();
    // Read again from the section that placed the object, because the labels and icons are sized
    // as shares of it. Keep the fallback in step with the one UiRect uses.
    const Vec2 size = UiVec2(popup.Section("button"), "size", {240, 110});
    // Smaller than the row's text: 40 becomes 32.
    const Look onButton{White, look.fontSize * 0.8f};

    SceneObject& coins = UiRect(object, "Coins", {0.5f, 0.5f}, {}, size);
    upgrade.button = UiButton(coins, id, "Sprites/UI/Button", popup.Colour("coinColour", {0.2f, 0.8f, 0.4f, 1}));
    upgrade.nameText = Label(coins, "Name", {0.5f, 0.75f}, {}, {size.x * 0.9f, size.y * 0.45f}, onButton, "", engine::Text::Alignment::Center);
    // The price beside its coin.
    const float icon = size.y * 0.36f;
    UiImage(UiRect(coins, "PriceIcon", {0.5f, 0.3f}, {-size.x * 0.3f, 0}, {icon, icon}), "Sprites/UI/Coin", White);
    // Moved right by half an icon to make room for the coin, about 20 for a button 110 high.
    upgrade.priceText = Label(coins, "Price", {0.5f, 0.3f}, {icon * 0.5f, 0}, {size.x * 0.6f, size.y * 0.45f}, onButton, "",
                              engine::Text::Alignment::Center);

    SceneObject& video = UiRect(object, "Video", {0.5f, 0.5f}, {}, size);
    // The suffix keeps the two ids apart, as in "storage_capacity" and "storage_capacity_rv".
    UiButton(video, id + "_rv", "Sprites/UI/VideoButton", popup.Colour("videoColour", {0.55f, 0.27f, 0.68f, 1}));
    video.AddComponent<QVSDKRewardedAdMediator>();
    upgrade.rvButton = video.AddComponent<RewardedAdButton>();
    upgrade.nameTextRv = Label(video, "Name", {0.5f, 0.75f}, {}, {size.x * 0.9f, size.y * 0.45f}, onButton, "", engine::Text::Alignment::Center);
    // A video's price is the video: its icon and "Free"; the coin price it replaces stays unshown.
    UiImage(UiRect(video, "VideoIcon", {0.5f, 0.3f}, {-size.x * 0.25f, 0}, {icon * 1.3f, icon}), "Sprites/UI/VideoIcon", White);
    Label(video, "Free", {0.5f, 0.3f}, {icon * 0.5f, 0}, {size.x * 0.5f, size.y * 0.45f}, onButton, "Free",
          engine::Text::Alignment::Center);
    // Has no size and no text; it is there so that wasText refers to a real label.
    upgrade.wasText = Label(video, "Was", {0.5f, 0.3f}, {}, {0, 0}, onButton, "", engine::Text::Alignment::Center);
    // The coin button is the one on show at first.
    video.SetActive(false);
    return upgrade;
}

// Builds two faces of the same size, one for the unlocked and one for the locked state, and gives
// the controller both. The index counts from 0 but names and ids from 1, so row 0 is "HelperRow1"
// with the button "storage_helper1".
StorageHelperUpgradeController& BuildHelperRow(SceneObject& panel, int index, Vec2 position, Vec2 size,
                                               const SceneValues& popup, const Look& look) {
    SceneObject& object = UiRect(panel, "HelperRow" + std::to_string(index + 1), {0.5f, 0.5f}, position, size);
    auto& row = object.AddComponent<StorageHelperUpgradeController>();
    SceneObject& unlocked = UiRect(object, "Unlocked", {0.5f, 0.5f}, {}, size);
    row.popItIcon = UiImage(UiRect(unlocked, "GroupIcon", {0, 0.5f}, {size.y * 0.5f, 0}, {size.y * 0.7f, size.y * 0.7f}), "", White);
    // Derived from the row's height and width to leave room for the icon on the left. A row of 880
    // by 260 gives 260 - 440 + 20 = -160, and the labels use half of it, -80 from the middle.
    const float x = size.y - size.x * 0.5f + 20;
    row.helperName = Label(unlocked, "HelperName", {0.5f, 0.8f}, {x * 0.5f, 0}, {size.x * 0.4f, 50}, look);
    row.popItName = Label(unlocked, "GroupName", {0.5f, 0.6f}, {x * 0.5f, 0}, {size.x * 0.4f, 50}, look);
    row.levelText = Label(unlocked, "Level", {0.5f, 0.4f}, {x * 0.5f, 0}, {size.x * 0.4f, 50}, look);
    row.speedText = Label(unlocked, "Speed", {0.5f, 0.2f}, {x * 0.5f, 0}, {size.x * 0.4f, 50}, look);
    row.upgradeButton = BuildUpgradeButton(unlocked, "storage_helper" + std::to_string(index + 1), popup, look);
    SceneObject& locked = UiRect(object, "Locked", {0.5f, 0.5f}, {}, size);
    row.popItIconBig = UiImage(UiRect(locked, "GroupIcon", {0.25f, 0.5f}, {}, {size.y * 0.9f, size.y * 0.9f}), "", White);
    UiImage(UiRect(locked, "Lock", {0.25f, 0.5f}, {size.y * 0.3f, -size.y * 0.28f}, {size.y * 0.36f, size.y * 0.36f}),
            "Sprites/UI/Lock", White);
    Label(locked, "Hint", {0.65f, 0.5f}, {}, {size.x * 0.6f, size.y}, look, "Unlock its pop-its first");
    // The row starts with its unlocked face.
    locked.SetActive(false);
    row.unlockedUI = unlocked;
    row.lockedUI = locked;
    return row;
}

}  // namespace

StoragePopUpController& BuildStoragePopup(const SceneValues& play) {
    const SceneValues popup = play.Section("storagePopup");
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& canvasObject = scenes.Create("StoragePopupCanvas");
    // Wakes once wired: the controller connects its rows then.
    canvasObject.SetActive(false);
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = popup.Int("canvasSortingOrder", 20);
    canvasObject.AddComponent<engine::UiRaycaster>();
    auto& controller = canvasObject.AddComponent<StoragePopUpController>();
    controller.popUpDuration = popup.Float("popUpDuration", 0.3f);
    controller.popUpOpenEase = EaseValue(popup, "popUpOpenEase", engine::Ease::OutBack);
    controller.popUpCloseEase = EaseValue(popup, "popUpCloseEase", engine::Ease::InBack);
    const Look look{popup.Colour("textColour", {0.2f, 0.2f, 0.2f, 1}), popup.Float("fontSize", 40)};

    SceneObject& panel = UiRect(canvasObject, "StoragePopUp", popup.Section("panel"));
    UiImage(panel, popup.Text("panelSprite", "Sprites/UI/Panel"), popup.Colour("panelColour", White), true);
    controller.storagePopUp = panel;
    // The click handler holds this reference and not the controller itself: once the controller is
    // gone, Get gives null and a click does nothing.
    engine::Ref<StoragePopUpController> ref(controller);
    UiButton(UiRect(panel, "Close", popup.Section("close")), "storage_close", "Sprites/UI/Close", White).OnClick.Add([ref] {
        if (StoragePopUpController* c = ref.Get()) c->ReqPopUpClose();
    });

    const Vec2 rowSize = UiVec2(popup, "rowSize", {880, 260});
    // With the fallbacks the helper rows lie at 440, 160 and -120 and the capacity row at -400. A
    // step of 280 for rows 260 high leaves a gap of 20.
    const float firstY = popup.Float("firstRowY", 440);
    const float step = popup.Float("rowStep", 280);
    for (int i = 0; i < 3; ++i)
        controller.helperUpgradeControllers.emplace_back(
            BuildHelperRow(panel, i, {0, firstY - step * static_cast<float>(i)}, rowSize, popup, look));

    // The 3 is the number of helper rows in the loop above; change both together, or the capacity
    // row lands on a helper row or leaves a hole.
    SceneObject& capacityObject = UiRect(panel, "CapacityRow", {0.5f, 0.5f}, {0, firstY - step * 3}, rowSize);
    auto& capacity = capacityObject.AddComponent<StorageCapacityUpgradeController>();
    Label(capacityObject, "Title", {0.3f, 0.8f}, {}, {rowSize.x * 0.5f, 50}, look, "Capacity");
    capacity.tmpLevel = Label(capacityObject, "Level", {0.3f, 0.5f}, {}, {rowSize.x * 0.5f, 50}, look);
    capacity.tmpCapacity = Label(capacityObject, "Total", {0.3f, 0.2f}, {}, {rowSize.x * 0.5f, 50}, look);
    capacity.upgradeButton = BuildUpgradeButton(capacityObject, "storage_capacity", popup, look);
    controller.capacity = capacity;
    // Must stay after the last assignment to the controller, which connects its rows when it
    // wakes.
    canvasObject.SetActive(true);
    return controller;
}
