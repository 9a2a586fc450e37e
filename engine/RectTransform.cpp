/*
 * Works out where UI elements land on the screen by walking up the transform chain. Place recurses
 * through ancestor RectTransforms until it meets a canvas root or the top of the hierarchy, then
 * builds each rect from its parent's on the way back. Nothing is cached, so a query reflects the
 * current anchors, sizes and scales and costs a full climb. SetScreenPosition runs the same
 * calculation backwards.
 */
#include "engine/RectTransform.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
Vec2 LocalScale2(const Transform& t) {
    Vec3 s = t.LocalScale();
    return {s.x, s.y};
}
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// The root of a screen-space canvas spans the screen.
bool IsScreenRoot(const SceneObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->Enabled() && c->IsScreenSpace() && c->RootCanvas() == c;
}

// The root of a world-space canvas is placed where its transform is seen.
bool IsWorldRoot(const SceneObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->Enabled() && !c->IsScreenSpace() && c->RootCanvas() == c;
}
}  // namespace

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        // Disabled canvases are passed over, so an element can belong to a canvas further up.
        if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) return c->RootCanvas();
    }
    return nullptr;
}

RectTransform* RectTransform::ParentRect() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (auto* rt = t->Owner().GetComponent<RectTransform>()) return rt;
        if (IsScreenRoot(t->Owner()) || IsWorldRoot(t->Owner())) return nullptr;
    }
    return nullptr;
}

// Multiplies up the scales of plain transforms between this element and its parent rect. The
// parent rect's own scale is left out because its placement already carries it.
RectTransform::Placement RectTransform::ParentPlacement(Vec2& scaleBetween) const {
    scaleBetween = {1, 1};
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        const SceneObject& o = t->Owner();
        if (auto* rt = o.GetComponent<RectTransform>()) return rt->Place();
        if (IsScreenRoot(o)) break;
        // A world root without a RectTransform is a point of zero size, so anchors make no
        // difference directly below it.
        if (IsWorldRoot(o)) return WorldOrigin(*t);
        scaleBetween = Mul(scaleBetween, LocalScale2(*t));
    }
    return {Rect{{0, 0}, Engine::Current().ScreenSize()}, {1, 1}};
}

RectTransform::Placement RectTransform::WorldOrigin(const Transform& at) const {
    Canvas* canvas = GetCanvas();
    Camera* cam = canvas ? canvas->ProjectingCamera() : nullptr;
    Vec3 sp = cam ? cam->WorldToScreenPoint(at.Position()) : Vec3{};
    Vec2 point{sp.x, sp.y};
    // With no camera, or a point at or behind it, the zero scale collapses every rect below, so
    // Contains answers false for them.
    if (!cam || sp.z <= 0) return {Rect{point, {0, 0}}, {0, 0}};
    float ppu = cam->PixelsPerUnitAt(sp.z);
    Vec3 ls = at.LossyScale();
    return {Rect{point, {0, 0}}, {std::fabs(ls.x) * ppu, std::fabs(ls.y) * ppu}};
}

RectTransform::Placement RectTransform::Place() const {
    const Transform& self = GetTransform();
    if (IsWorldRoot(Owner())) {
        // The world canvas's own rect sits on the screen point of its position.
        Placement origin = WorldOrigin(self);
        Vec2 scaled = Mul(size, origin.scale);
        return {Rect{origin.rect.min - Mul(scaled, pivot), scaled}, origin.scale};
    }
    if (IsScreenRoot(Owner())) return {Rect{{0, 0}, Engine::Current().ScreenSize()}, {1, 1}};
    Vec2 between;
    Placement parent = ParentPlacement(between);
    Vec2 anchorPoint = parent.rect.min + Mul(parent.rect.size, anchor);
    // The offset takes the parent's scale and not this element's own, so scaling an element
    // resizes it around a pivot that stays put.
    Vec2 pivotPoint = anchorPoint + Mul(anchoredPosition, parent.scale);
    Vec2 scale = Mul(Mul(parent.scale, between), LocalScale2(self));
    // Sizes stay positive under a mirrored scale, while the returned scale keeps its sign.
    // Example: in an 800 wide parent at 0 with scale 2, a centred anchor and offset 10 put the
    // pivot at 420; size 100 becomes 200, and with pivot 0.5 the rect starts at 320.
    Vec2 scaled{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)};
    return {Rect{pivotPoint - Mul(scaled, pivot), scaled}, scale};
}

Rect RectTransform::ScreenRect() const { return Place().rect; }

Vec2 RectTransform::ScreenScale() const { return Place().scale; }

Vec2 RectTransform::ScreenPosition() const {
    Rect r = Place().rect;
    return r.min + Mul(r.size, pivot);
}

void RectTransform::SetScreenPosition(Vec2 screen) {
    if (IsWorldRoot(Owner())) {
        // GetCanvas cannot be null here: its walk starts at this object, whose enabled canvas is
        // its own root.
        Camera* cam = GetCanvas()->ProjectingCamera();
        if (!cam) return;
        Transform& t = GetTransform();
        // Keeping the current depth moves the canvas across the view without bringing it nearer or
        // further.
        float depth = cam->WorldToScreenPoint(t.Position()).z;
        t.SetPosition(cam->ScreenToWorldPoint({screen.x, screen.y, depth}));
        return;
    }
    if (IsScreenRoot(Owner())) return;  // a screen canvas stays where the screen is
    Vec2 between;
    Placement parent = ParentPlacement(between);
    Vec2 anchorPoint = parent.rect.min + Mul(parent.rect.size, anchor);
    Vec2 offset = screen - anchorPoint;
    // Undoes the scaling of the offset in Place. On an axis where the parent's scale is zero no
    // offset can reach the point, so it becomes 0 instead of infinity.
    anchoredPosition = {SafeDiv(offset.x, parent.scale.x), SafeDiv(offset.y, parent.scale.y)};
}

}  // namespace engine
