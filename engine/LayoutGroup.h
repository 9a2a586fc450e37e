#pragma once
#include "engine/Component.h"

namespace engine {

// Lines up the active children that have a RectTransform inside this object's RectTransform:
// left to right (horizontal) or top to bottom (vertical), spacing pixels apart, inside the
// padding, centred across. Children keep their sizes and scales; their anchoredPositions are
// set. It lays out when enabled and after every frame's late updates; RebuildNow() does it at
// once, so a child just shown has its final place in the same frame.
class LayoutGroup : public Component {
public:
    ENGINE_COMPONENT(LayoutGroup)
    enum class Direction { Horizontal, Vertical };
    enum class Alignment { Start, Center, End };  // along the direction: left/top, middle, right/bottom
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    LayoutGroup() = default;
    explicit LayoutGroup(Direction d, float spacing_ = 0) : direction(d), spacing(spacing_) {}

    Direction direction = Direction::Vertical;
    float spacing = 0;
    Padding padding;
    Alignment childAlignment = Alignment::Start;

    void RebuildNow();

protected:
    void OnEnable() override { RebuildNow(); }
    void OnLateFrame() override { RebuildNow(); }
};

}  // namespace engine
