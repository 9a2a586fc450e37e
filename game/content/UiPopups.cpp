/*
 * Builds the popup canvas with the options window and the video-not-ready notice, then the
 * PopupSystem that opens them. Both popups are created inactive under the canvas and carry an id,
 * by which callers open them, as the HUD's settings button does. The window's toggles and links
 * are rows made by shared helpers, with button ids fixed in code and texts, places and link
 * targets read from the scene values.
 */
#include "game/content/UiPopups.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/play/BackKey.h"
#include "game/ui/LinkButton.h"
#include "game/ui/NoAdPopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/OptionSystem.h"
#include "game/ui/OptionToggle.h"
#include "game/ui/PopupSystem.h"

namespace {

constexpr engine::Color White{1, 1, 1, 1};

// A row with a label and an on/off switch; the button's id is what scripts click.
OptionToggle& ToggleRow(engine::SceneObject& panel, const char* name, const char* buttonId, const SceneValues& options,
                        const char* rectKey, const char* textKey, engine::Color textColor) {
    // rectKey and textKey belong to this row; the label and switch sections are shared, so the
    // rows look alike. A missing text falls back to the object's name.
    engine::SceneObject& row = UiRect(panel, name, options.Section(rectKey));
    auto& label = UiText(UiRect(row, "Label", options.Section("toggleLabel")), options.Text(textKey, name),
                         options.Float("labelFontSize", 44), textColor);
    label.alignment = engine::Text::Alignment::Left;
    engine::SceneObject& switchObject = UiRect(row, "Switch", options.Section("toggleSwitch"));
    // The frame is the part that catches the pointer. The state images and knobs drawn over it
    // leave raycastTarget off, so a click goes through them to this button.
    UiButton(switchObject, buttonId, "Sprites/UI/SwitchFrame", White);
    auto& toggle = switchObject.AddComponent<OptionToggle>();
    SceneValues full = options.Section("toggleSwitch");
    engine::Vec2 size = UiVec2(full, "size", {180, 90});
    // Each state: its track, the knob at its end and the word on the other side.
    const float knob = size.y * 0.8f;
    // With the default 180 x 90 the knob is 72 and the margin 9, which leaves 180 - 72 - 18 = 90
    // for the word's width; its height is 54.
    const engine::Vec2 word{size.x - knob - size.y * 0.2f, size.y * 0.6f};
    const float fontSize = options.Float("switchFontSize", 34);
    engine::SceneObject& on = UiRect(switchObject, "On", {0.5f, 0.5f}, {}, size);
    UiImage(on, "Sprites/UI/SwitchOn", {0.3f, 0.8f, 0.35f, 1});
    // Offsets run from the anchored edge to the element's centre. By default the knob sits at -9 -
    // 36 = -45 from the right and spans 99 to 171 of 180; the word sits at 9 + 45 = 54 from the
    // left and spans 9 to 99, so they meet without overlapping.
    UiImage(UiRect(on, "Knob", {1, 0.5f}, {-size.y * 0.1f - knob * 0.5f, 0}, {knob, knob}), "Sprites/UI/Knob", White);
    UiText(UiRect(on, "Word", {0, 0.5f}, {size.y * 0.1f + word.x * 0.5f, 0}, word), "On", fontSize, White);
    // The mirror image of On, laid over it at the same size. Both are left active here; the toggle
    // gets the pair below.
    engine::SceneObject& off = UiRect(switchObject, "Off", {0.5f, 0.5f}, {}, size);
    UiImage(off, "Sprites/UI/SwitchOff", {0.6f, 0.6f, 0.6f, 1});
    UiImage(UiRect(off, "Knob", {0, 0.5f}, {size.y * 0.1f + knob * 0.5f, 0}, {knob, knob}), "Sprites/UI/Knob", White);
    UiText(UiRect(off, "Word", {1, 0.5f}, {-size.y * 0.1f - word.x * 0.5f, 0}, word), "Off", fontSize, White);
    toggle.onObject = on;
    toggle.offObject = off;
    return toggle;
}

engine::SceneObject& LinkRow(engine::SceneObject& panel, const char* name, const char* buttonId, const SceneValues& options,
                             const char* key, engine::Color textColor) {
    // One key drives the row: "privacyPolicy" gives the rect, "privacyPolicyText" the label and
    // "privacyPolicyUrl" the link. A missing label falls back to the object's name, a missing link
    // to an empty string.
    engine::SceneObject& link = UiRect(panel, name, options.Section(key));
    UiButton(link, buttonId, "Sprites/UI/Button", {0.85f, 0.88f, 0.95f, 1});
    UiText(link, options.Text(std::string(key) + "Text", name), options.Float("labelFontSize", 44), textColor);
    link.AddComponent<LinkButton>().url = options.Text(std::string(key) + "Url", "");
    return link;
}

void BuildOptionPopup(engine::SceneObject& system, const SceneValues& options) {
    engine::Vec2 screen = engine::Engine::Current().ScreenSize();
    engine::SceneObject& popupObject = UiRect(system, "OptionPopup", {0.5f, 0.5f}, {}, screen);
    // Hidden until opened; it wakes, and wires its buttons, when first shown.
    popupObject.SetActive(false);
    // The dim background catches the pointer, so nothing below the window takes clicks.
    UiImage(popupObject, "Sprites/UI/Dim", options.Colour("dimColor", {0, 0, 0, 0.5f}), true);
    engine::Color textColor = options.Colour("textColor", {0, 0, 0, 1});

    engine::SceneObject& panel = UiRect(popupObject, "Panel", options.Section("panel"));
    UiImage(panel, "Sprites/UI/Panel", options.Colour("panelColor", White), true);
    UiText(UiRect(panel, "Title", options.Section("title")), options.Text("titleText", "Options"),
           options.Float("titleFontSize", 64), textColor);

    auto& popup = popupObject.AddComponent<OptionPopup>();
    // The settings button opens this popup as "options", so a different id in the scene values
    // would leave that button without its window.
    popup.id = options.Text("id", "options");
    popup.optionSystem = OptionSystem::Asset();
    popup.sfxToggle = ToggleRow(panel, "Sound", "option_sfx", options, "sound", "soundText", textColor);
    popup.vibrationToggle =
        ToggleRow(panel, "Vibration", "option_vibration", options, "vibration", "vibrationText", textColor);
    LinkRow(panel, "PrivacyPolicy", "privacy_policy", options, "privacyPolicy", textColor);
    LinkRow(panel, "TermsOfService", "terms_of_service", options, "termsOfService", textColor);
    engine::SceneObject& close = UiRect(panel, "Close", options.Section("close"));
    popup.closeButton = UiButton(close, "options_close", "Sprites/UI/Close", White);
}

void BuildNoAdPopup(engine::SceneObject& system, const SceneValues& noAd) {
    engine::SceneObject& popupObject = UiRect(system, "NoAdPopup", noAd.Section("panel"));
    popupObject.SetActive(false);
    // Unlike the options window's images, this one leaves raycastTarget off, so the notice does
    // not block clicks on what lies below.
    UiImage(popupObject, "Sprites/UI/Notice", noAd.Colour("panelColor", {0, 0, 0, 0.8f}));
    UiText(popupObject, noAd.Text("text", ""), noAd.Float("fontSize", 44), noAd.Colour("textColor", White));
    popupObject.AddComponent<NoAdPopup>().id = noAd.Text("id", "rv_not_ready");
}

}  // namespace

PopupSystem& BuildPopups(const SceneValues& popups) {
    engine::SceneObject& canvasObject = engine::Scenes::Current().Create("PopupCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    // Higher than the HUD's default of 10, so popups are drawn over it; when changing one value,
    // check the other.
    canvas.sortingOrder = popups.Int("canvasSortingOrder", 20);
    canvasObject.AddComponent<engine::UiRaycaster>();
    BuildOptionPopup(canvasObject, popups.Section("options"));
    BuildNoAdPopup(canvasObject, popups.Section("noAd"));
    canvasObject.AddComponent<BackKey>();
    // Added after its popups, so it finds them when it wakes.
    return canvasObject.AddComponent<PopupSystem>();
}
