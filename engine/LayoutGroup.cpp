/*
 * Places child rectangles one after another along an axis by rewriting their anchored positions.
 * RebuildNow first collects the participating children and their scaled sizes, then works out the
 * free space, then walks a cursor over them in child order. Nothing is kept between calls, so each
 * rebuild starts from the current sizes and settings.
 */
#include "engine/LayoutGroup.h"

#include <cmath>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace engine {

void LayoutGroup::RebuildNow() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    struct Item {
        RectTransform* rt;
        Vec2 size;  // in this group's pixels: the child's size times its own scale
    };
    std::vector<Item> items;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->Owner();
        if (!o.ActiveSelf()) continue;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) continue;
        Vec3 s = child->LocalScale();
        // A negative scale mirrors the child but still takes up room, hence the absolute value.
        items.push_back({rt, {std::fabs(rt->size.x * s.x), std::fabs(rt->size.y * s.y)}});
    }
    // Also keeps items.size() - 1 below from wrapping around.
    if (items.empty()) return;

    bool horizontal = direction == Direction::Horizontal;
    Vec2 box = own->size;
    float inner = horizontal ? box.x - padding.left - padding.right : box.y - padding.top - padding.bottom;
    float total = spacing * static_cast<float>(items.size() - 1);
    for (const Item& it : items) total += horizontal ? it.size.x : it.size.y;
    float slack = inner - total;
    // With 280 inside the padding and 220 used, slack is 60: Center leads by 30, End by 60. If the
    // children do not fit, slack is negative and Center overflows equally at both ends.
    float lead = childAlignment == Alignment::Start ? 0 : childAlignment == Alignment::Center ? slack * 0.5f : slack;

    // Group space: pixels from the group's bottom-left corner.
    float cursor = horizontal ? padding.left + lead : box.y - padding.top - lead;
    for (const Item& it : items) {
        Vec2 min;
        if (horizontal) {
            min = {cursor, padding.bottom + (box.y - padding.top - padding.bottom - it.size.y) * 0.5f};
            cursor += it.size.x + spacing;
        } else {
            // y grows upwards, so the vertical cursor marks the child's top edge and moves down.
            min = {padding.left + (box.x - padding.left - padding.right - it.size.x) * 0.5f, cursor - it.size.y};
            cursor -= it.size.y + spacing;
        }
        RectTransform& rt = *it.rt;
        Vec2 pivotPoint{min.x + it.size.x * rt.pivot.x, min.y + it.size.y * rt.pivot.y};
        // anchoredPosition runs from the anchor point to the pivot: a pivot at 150 in a box 300
        // wide with anchor 0.5 gives 0.
        rt.anchoredPosition = {pivotPoint.x - box.x * rt.anchor.x, pivotPoint.y - box.y * rt.anchor.y};
    }
}

}  // namespace engine
