#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A line (or lines, split at '\n') of text drawn in its RectTransform.
class Text : public Component {
public:
    ENGINE_COMPONENT(Text)
    enum class Alignment { Left, Center, Right };

    Text() = default;
    explicit Text(std::string text_) : text(std::move(text_)) {}

    std::string text;
    float fontSize = 36;  // pixels
    Color color{0, 0, 0, 1};
    Alignment alignment = Alignment::Center;
    bool raycastTarget = false;
};

}  // namespace engine
