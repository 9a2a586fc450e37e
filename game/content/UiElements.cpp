#include "game/content/UiElements.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/content/UiValues.h"

engine::SceneObject& UiRect(engine::SceneObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                            engine::Vec2 size) {
    engine::SceneObject& o = engine::Scenes::Current().Create(std::move(name), &parent);
    auto& rect = o.AddComponent<engine::RectTransform>(size, position);
    rect.anchor = anchor;
    return o;
}

engine::SceneObject& UiRect(engine::SceneObject& parent, std::string name, const UiValues& values) {
    engine::SceneObject& o = UiRect(parent, std::move(name), values.Vec2Of("anchor", {0.5f, 0.5f}),
                                    values.Vec2Of("position", {}), values.Vec2Of("size", {100, 100}));
    if (values.Has("pivot")) o.GetComponent<engine::RectTransform>()->pivot = values.Vec2Of("pivot", {0.5f, 0.5f});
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
    UiImage(object, std::move(sprite), color, true);
    return object.AddComponent<engine::Button>(std::move(id));
}
