/*
 * Turns scene values into UI objects. The two readers check a value's shape and fall back with a
 * logged error, so a bad entry does not stop the build. The builders stack on each other: a rect
 * creates the child object, image and text add a component to it, and the button and popup frame
 * builders combine these. Components are returned by reference, so callers can go on setting their
 * fields.
 */
#include "game/content/UiElements.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Console.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/content/SceneValues.h"

namespace {
void Bad(const SceneValues& values, std::string_view key, const char* expected) {
    engine::Console::Error("The scene values '" + values.Source() + "' have no " + expected + " '" + std::string(key) +
                           "'; the built-in value is used");
}
}  // namespace

engine::Vec2 UiVec2(const SceneValues& values, std::string_view key, engine::Vec2 fallback) {
    auto it = values.Root().find(key);
    // Exactly two numbers are accepted: [10, 20] gives {10, 20}, while [10], [10, 20, 30] and [10,
    // "20"] give the fallback.
    if (it != values.Root().end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    Bad(values, key, "pair [x, y]");
    return fallback;
}

engine::Ease UiEase(const SceneValues& values, std::string_view key, engine::Ease fallback) {
    auto it = values.Root().find(key);
    // A value that is no string and a string that ParseEase does not know both fall through to the
    // logged fallback.
    if (it != values.Root().end() && it->is_string())
        if (auto ease = engine::ParseEase(it->get<std::string>())) return *ease;
    Bad(values, key, "ease name");
    return fallback;
}

engine::SceneObject& UiRect(engine::SceneObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                            engine::Vec2 size) {
    engine::SceneObject& o = engine::Scenes::Current().Create(std::move(name), &parent);
    auto& rect = o.AddComponent<engine::RectTransform>(size, position);
    rect.anchor = anchor;
    return o;
}

engine::SceneObject& UiRect(engine::SceneObject& parent, std::string name, const SceneValues& values) {
    engine::SceneObject& o = UiRect(parent, std::move(name), UiVec2(values, "anchor", {0.5f, 0.5f}),
                                    UiVec2(values, "position", {}), UiVec2(values, "size", {100, 100}));
    // Checked first because UiVec2 logs an error for a missing key, and a rect without a pivot is
    // a normal case.
    if (values.Has("pivot")) o.GetComponent<engine::RectTransform>()->pivot = UiVec2(values, "pivot", {0.5f, 0.5f});
    return o;
}

engine::Image& UiImage(engine::SceneObject& object, std::string sprite, engine::Color color, bool raycastTarget) {
    auto& image = object.AddComponent<engine::Image>();
    image.spriteId = std::move(sprite);
    image.color = color;
    image.raycastTarget = raycastTarget;
    return image;
}

engine::Text& UiText(engine::SceneObject& object, std::string text, float fontSize, engine::Color color) {
    auto& label = object.AddComponent<engine::Text>(std::move(text));
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

engine::Button& UiButton(engine::SceneObject& object, std::string id, std::string sprite, engine::Color color) {
    // raycastTarget is true here, unlike UiImage's default, so the button's own image catches the
    // pointer.
    UiImage(object, std::move(sprite), color, true);
    return object.AddComponent<engine::Button>(std::move(id));
}

engine::Button& UiTextButton(engine::SceneObject& parent, std::string name, std::string id, const SceneValues& values,
                             const std::string& key, engine::Color color) {
    // One key names both placement and label: for "close" the rect comes from the section "close"
    // and the label from "closeText", or the word "close" itself when that is missing.
    engine::SceneObject& object = UiRect(parent, std::move(name), values.Section(key));
    engine::Button& button = UiButton(object, std::move(id), "Sprites/UI/Button", color);
    UiText(object, values.Text(key + "Text", key), values.Float("buttonFontSize", 48), {1, 1, 1, 1});
    return button;
}

engine::SceneObject& UiPopupFrame(engine::SceneObject& canvas, std::string name, const SceneValues& values,
                                  engine::SceneObject*& root) {
    // The size is taken from the screen once, at build time. The panel is a child of the frame, so
    // hiding the frame through root hides both.
    engine::SceneObject& frame = UiRect(canvas, std::move(name), {0.5f, 0.5f}, {}, engine::Engine::Current().ScreenSize());
    // Without a dimColour the frame gets no image, and so catches no pointer outside the panel.
    if (values.Has("dimColour")) UiImage(frame, "Sprites/UI/Dim", values.Colour("dimColour", {0, 0, 0, 0.5f}), true);
    engine::SceneObject& panel = UiRect(frame, "Panel", values.Section("panel"));
    UiImage(panel, "Sprites/UI/Panel", values.Colour("panelColour", {1, 1, 1, 1}), true);
    root = &frame;
    return panel;
}
