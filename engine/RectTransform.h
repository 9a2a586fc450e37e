#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;

// An axis-aligned screen rectangle in pixels (origin bottom-left, y up).
struct Rect {
    Vec2 min;
    Vec2 size;
    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const {
        return size.x > 0 && size.y > 0 && p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

// Where a UI element sits, in screen pixels relative to its parent's rect: the pivot lies at
// anchoredPosition from the anchor point of the parent rect. The parent rect is the nearest
// ancestor RectTransform's, or the whole screen at the top of a screen-space canvas. The
// transforms' local scales (x, y) multiply sizes and offsets below them, so a popup scaled to
// zero covers nothing. A world-space canvas is laid out the same way inside a rect of its own: the
// canvas object's rect (or, without one, a point) sits on the screen point of its position seen by
// the canvas's camera, scaled by the world scale at that distance (a canvas scaled 0.01 shows 100
// pixels as one world unit), and every rect below it is placed in its parent's as on a screen.
class RectTransform : public Component {
public:
    ENGINE_COMPONENT(RectTransform)
    RectTransform() = default;
    explicit RectTransform(Vec2 size_, Vec2 anchoredPosition_ = {}) : anchoredPosition(anchoredPosition_), size(size_) {}

    Vec2 anchor{0.5f, 0.5f};  // 0..1 in the parent rect
    Vec2 anchoredPosition;    // pixels, unscaled
    Vec2 size{100, 100};      // pixels, unscaled
    Vec2 pivot{0.5f, 0.5f};   // 0..1 in this rect

    Rect ScreenRect() const;
    // The pivot's screen point.
    Vec2 ScreenPosition() const;
    // Moves the element so that its pivot lands on the screen point.
    void SetScreenPosition(Vec2 screen);
    // Product of the local scales from the canvas down to this element.
    Vec2 ScreenScale() const;

    // The nearest ancestor RectTransform (below the canvas root's object included); null at the top.
    RectTransform* ParentRect() const;
    // The canvas this element belongs to (the root one), null outside any canvas.
    Canvas* GetCanvas() const;

private:
    struct Placement {
        Rect rect;
        Vec2 scale{1, 1};
    };
    Placement Place() const;
    // The rect this one is placed in, and the scale of the transforms in between.
    Placement ParentPlacement(Vec2& scaleBetween) const;
    // A point rect on the screen point of a world canvas's transform, scaled to pixels there.
    Placement WorldOrigin(const Transform& at) const;
};

}  // namespace engine
