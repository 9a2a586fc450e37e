#pragma once
#include <string>
#include <string_view>

#include "engine/Ease.h"
#include "engine/Math.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine
class SceneValues;

// Small builders of UI elements for the content: a rect placed by scene values, an image, a text.

// The scene value [x, y] (screen pixels, anchors); the fallback, logged, when missing or malformed.
engine::Vec2 UiVec2(const SceneValues& values, std::string_view key, engine::Vec2 fallback);
// An ease by name ("OutBack"); the fallback, logged, when missing or unknown.
engine::Ease UiEase(const SceneValues& values, std::string_view key, engine::Ease fallback);

// A child of parent with a RectTransform; the values hold its "anchor", "position", "size" and an
// optional "pivot".
engine::SceneObject& UiRect(engine::SceneObject& parent, std::string name, const SceneValues& rect);
engine::SceneObject& UiRect(engine::SceneObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                            engine::Vec2 size);
engine::Image& UiImage(engine::SceneObject& object, std::string sprite, engine::Color color, bool raycastTarget = false);
engine::Text& UiText(engine::SceneObject& object, std::string text, float fontSize, engine::Color color);
// A button with its id, drawn as an image that catches the pointer.
engine::Button& UiButton(engine::SceneObject& object, std::string id, std::string sprite, engine::Color color);
// A labelled button: the child `name` placed by values[key], its text values[key + "Text"] in
// values' "buttonFontSize" and "textColour" (white by default).
engine::Button& UiTextButton(engine::SceneObject& parent, std::string name, std::string id, const SceneValues& values,
                             const std::string& key, engine::Color color);
// A popup's frame: a screen-sized object under the canvas with a dimmer that catches the pointer
// and the panel placed by values["panel"]; returns the panel. The frame is `root`.
engine::SceneObject& UiPopupFrame(engine::SceneObject& canvas, std::string name, const SceneValues& values,
                                  engine::SceneObject*& root);
