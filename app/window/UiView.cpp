#include "app/window/UiView.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Joystick.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/UI.h"

namespace {

using Element = UiView::Element;

ImU32 ToColor(engine::Color c, float alphaScale = 1) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

template <class T> const T* Enabled(const engine::SceneObject& o) {
    const T* c = o.GetComponent<T>();
    return c && c->Enabled() ? c : nullptr;
}

// Small things are round-cornered; a backdrop the size of the screen stays square-ish.
float Rounding(const Element& e) { return std::min(std::min(e.x1 - e.x0, e.y1 - e.y0) * 0.18f, 24 * e.scale); }

// The smallest loaded size at least as large as asked, so scaled text stays sharp.
ImFont* FontFor(const UiView::Fonts& fonts, float size) {
    for (size_t i = 0; i < fonts.sizes.size(); ++i)
        if (fonts.sizes[i] >= size) return fonts.bySize[i];
    return fonts.bySize.empty() ? ImGui::GetFont() : fonts.bySize.back();
}

void FillPie(ImDrawList& draw, ImVec2 centre, float radius, float fraction, ImU32 color) {
    // In slices of at most a quarter turn: each slice is convex.
    const float start = -engine::Pi / 2;
    float end = start + 2 * engine::Pi * std::clamp(fraction, 0.0f, 1.0f);
    for (float a = start; a < end; a += engine::Pi / 2) {
        draw.PathLineTo(centre);
        draw.PathArcTo(centre, radius, a, std::min(a + engine::Pi / 2, end), 16);
        draw.PathFillConvex(color);
    }
}

// Icons the window draws itself, in the middle square of the element.
void DrawIcon(const Element& e, const ViewStyle::SpriteLook& look, float alpha) {
    ImVec2 c{(e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2};
    float r = std::min(e.x1 - e.x0, e.y1 - e.y0) / 2;
    engine::Color base = look.color;
    base.a *= alpha;
    engine::Color dark{base.r * 0.7f, base.g * 0.7f, base.b * 0.7f, base.a};
    ImU32 fill = ToColor(base), edge = ToColor(dark), white = ToColor({1, 1, 1, alpha * 0.9f});
    switch (look.icon) {
        case ViewStyle::Icon::Coin:
            e.draw.AddCircleFilled(c, r, edge, 32);
            e.draw.AddCircleFilled(c, r * 0.82f, fill, 32);
            e.draw.AddCircle(c, r * 0.55f, edge, 32, std::max(r * 0.1f, 1.0f));
            break;
        case ViewStyle::Icon::Land:
            e.draw.AddRectFilled({c.x - r, c.y - r}, {c.x + r, c.y + r}, edge, r * 0.3f);
            e.draw.AddRectFilled({c.x - r * 0.8f, c.y - r * 0.8f}, {c.x + r * 0.8f, c.y + r * 0.8f}, fill, r * 0.2f);
            e.draw.AddLine({c.x, c.y - r * 0.8f}, {c.x, c.y + r * 0.8f}, edge, std::max(r * 0.08f, 1.0f));
            e.draw.AddLine({c.x - r * 0.8f, c.y}, {c.x + r * 0.8f, c.y}, edge, std::max(r * 0.08f, 1.0f));
            break;
        case ViewStyle::Icon::Gear:
            for (int i = 0; i < 8; ++i) {
                float a = engine::Pi * static_cast<float>(i) / 4;
                ImVec2 tip{c.x + std::cos(a) * r * 0.95f, c.y + std::sin(a) * r * 0.95f};
                e.draw.AddLine(c, tip, fill, r * 0.32f);
            }
            e.draw.AddCircleFilled(c, r * 0.7f, fill, 32);
            e.draw.AddCircleFilled(c, r * 0.3f, white, 24);
            break;
        case ViewStyle::Icon::Close: {
            e.draw.AddCircleFilled(c, r, fill, 32);
            float d = r * 0.45f, w = std::max(r * 0.18f, 1.5f);
            e.draw.AddLine({c.x - d, c.y - d}, {c.x + d, c.y + d}, white, w);
            e.draw.AddLine({c.x - d, c.y + d}, {c.x + d, c.y - d}, white, w);
            break;
        }
        case ViewStyle::Icon::Plain: break;
    }
}

void DrawImage(const Element& e) {
    const engine::Image* image = Enabled<engine::Image>(e.object);
    if (!image) return;
    ViewStyle::SpriteLook look = e.style.Sprite(image->spriteId);
    ImU32 color = ToColor(image->color, look.alphaScale);
    if (e.object.GetComponent<engine::Joystick>()) {
        ImVec2 c{(e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2};
        e.draw.AddCircleFilled(c, std::min(e.x1 - e.x0, e.y1 - e.y0) / 2, color, 48);
        return;
    }
    if (image->type != engine::Image::Type::Filled) {
        if (look.icon != ViewStyle::Icon::Plain) {
            DrawIcon(e, look, image->color.a);
            return;
        }
        e.draw.AddRectFilled({e.x0, e.y0}, {e.x1, e.y1}, color, Rounding(e));
        return;
    }
    float fill = image->FillAmount();
    switch (image->fillMethod) {
        case engine::Image::FillMethod::Horizontal:
            if (fill > 0) e.draw.AddRectFilled({e.x0, e.y0}, {e.x0 + (e.x1 - e.x0) * fill, e.y1}, color, Rounding(e));
            break;
        case engine::Image::FillMethod::Vertical:
            if (fill > 0) e.draw.AddRectFilled({e.x0, e.y1 - (e.y1 - e.y0) * fill}, {e.x1, e.y1}, color, Rounding(e));
            break;
        case engine::Image::FillMethod::Radial360:
            FillPie(e.draw, {(e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2}, std::min(e.x1 - e.x0, e.y1 - e.y0) / 2, fill, color);
            break;
    }
}

// A button without an image of its own still looks like one; hover and press show on top.
void DrawButton(const Element& e) {
    const engine::Button* button = Enabled<engine::Button>(e.object);
    if (!button) return;
    float r = Rounding(e);
    if (!Enabled<engine::Image>(e.object)) e.draw.AddRectFilled({e.x0, e.y0}, {e.x1, e.y1}, IM_COL32(66, 133, 244, 255), r);
    if (!button->Interactable() || !engine::UI::CanReceivePointer(*button)) {
        e.draw.AddRectFilled({e.x0, e.y0}, {e.x1, e.y1}, IM_COL32(235, 235, 235, 150), r);
        return;
    }
    if (ImGui::IsMouseHoveringRect({e.x0, e.y0}, {e.x1, e.y1}, false)) {
        ImU32 tint = ImGui::IsMouseDown(ImGuiMouseButton_Left) ? IM_COL32(0, 0, 0, 50) : IM_COL32(255, 255, 255, 45);
        e.draw.AddRectFilled({e.x0, e.y0}, {e.x1, e.y1}, tint, r);
    }
    e.draw.AddRect({e.x0, e.y0}, {e.x1, e.y1}, IM_COL32(255, 255, 255, 90), r, 0, 2 * e.scale + 0.5f);
}

void DrawSlider(const Element& e) {
    const engine::Slider* slider = Enabled<engine::Slider>(e.object);
    if (!slider) return;
    float h = e.y1 - e.y0;
    float mid = (e.y0 + e.y1) / 2;
    float track = std::max(h * 0.3f, 2.0f);
    float fillX = e.x0 + (e.x1 - e.x0) * slider->NormalizedValue();
    e.draw.AddRectFilled({e.x0, mid - track / 2}, {e.x1, mid + track / 2}, IM_COL32(40, 50, 70, 70), track / 2);
    e.draw.AddRectFilled({e.x0, mid - track / 2}, {fillX, mid + track / 2}, IM_COL32(80, 190, 120, 255), track / 2);
}

void DrawToggle(const Element& e) {
    const engine::Toggle* toggle = Enabled<engine::Toggle>(e.object);
    if (!toggle) return;
    float side = std::min(e.x1 - e.x0, e.y1 - e.y0);
    ImVec2 a{e.x0, (e.y0 + e.y1 - side) / 2};
    ImVec2 b{e.x0 + side, a.y + side};
    e.draw.AddRectFilled(a, b, IM_COL32(255, 255, 255, 230), side * 0.2f);
    e.draw.AddRect(a, b, IM_COL32(60, 70, 90, 200), side * 0.2f, 0, 2 * e.scale + 0.5f);
    if (toggle->IsOn()) {
        float w = std::max(side * 0.12f, 1.5f);
        e.draw.AddLine({a.x + side * 0.22f, a.y + side * 0.52f}, {a.x + side * 0.42f, a.y + side * 0.72f},
                       IM_COL32(40, 150, 90, 255), w);
        e.draw.AddLine({a.x + side * 0.42f, a.y + side * 0.72f}, {a.x + side * 0.78f, a.y + side * 0.3f},
                       IM_COL32(40, 150, 90, 255), w);
    }
}

// The base's rim and, without a knob element of its own, a knob at the stick's direction.
void DrawJoystick(const Element& e) {
    const engine::Joystick* joystick = Enabled<engine::Joystick>(e.object);
    if (!joystick) return;
    ImVec2 c{(e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2};
    float radius = std::min(e.x1 - e.x0, e.y1 - e.y0) / 2;
    e.draw.AddCircle(c, radius, IM_COL32(255, 255, 255, 160), 48, 3 * e.scale + 0.5f);
    if (joystick->knob.Get()) return;
    engine::Vec2 d = joystick->Direction();
    ImVec2 knob{c.x + d.x * radius * 0.6f, c.y - d.y * radius * 0.6f};
    e.draw.AddCircleFilled(knob, radius * 0.38f, IM_COL32(255, 255, 255, 220), 32);
}

void DrawText(const Element& e) {
    const engine::Text* text = Enabled<engine::Text>(e.object);
    if (!text || text->text.empty()) return;
    float size = std::max(text->fontSize * e.scale * e.ownScale, 1.0f);
    ImFont* font = FontFor(e.fonts, size);
    ImU32 color = ToColor(text->color);
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text->text.find('\n', start);
        lines.push_back(text->text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float lineHeight = size * 1.15f;
    float y = (e.y0 + e.y1) / 2 - lineHeight * static_cast<float>(lines.size()) / 2;
    for (const std::string& line : lines) {
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str());
        float x = e.x0;
        if (text->alignment == engine::Text::Alignment::Center) x = (e.x0 + e.x1 - extent.x) / 2;
        else if (text->alignment == engine::Text::Alignment::Right) x = e.x1 - extent.x;
        e.draw.AddText(font, size, {x, y + (lineHeight - size) / 2}, color, line.c_str());
        y += lineHeight;
    }
}

}  // namespace

UiView::UiView(Fonts fonts, ViewStyle style) : _fonts(std::move(fonts)), _style(std::move(style)) {
    // Bottom to top within one element: its picture, what it is, then its words.
    AddDrawer(DrawImage);
    AddDrawer(DrawButton);
    AddDrawer(DrawSlider);
    AddDrawer(DrawToggle);
    AddDrawer(DrawJoystick);
    AddDrawer(DrawText);
}

void UiView::Draw(engine::Vec2 pixelSize, engine::Vec2 windowSize) {
    float scale = pixelSize.x > 0 ? windowSize.x / pixelSize.x : 1;
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    for (engine::Canvas* canvas : engine::UI::CanvasesInDrawOrder()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        DrawTree(canvas->Owner(), pixelSize.y, scale, draw);
    }
}

void UiView::DrawTree(const engine::SceneObject& object, float pixelHeight, float scale, ImDrawList& draw) {
    if (!object.ActiveInHierarchy()) return;
    if (const auto* canvas = object.GetComponent<engine::Canvas>(); canvas && !canvas->Enabled()) return;
    if (const auto* rt = object.GetComponent<engine::RectTransform>()) {
        engine::Rect r = rt->ScreenRect();
        if (r.size.x > 0 && r.size.y > 0) {
            // Engine rects grow up from the bottom; ImGui's from the top.
            Element e{object,
                      r.min.x * scale,
                      (pixelHeight - r.min.y - r.size.y) * scale,
                      (r.min.x + r.size.x) * scale,
                      (pixelHeight - r.min.y) * scale,
                      scale,
                      std::fabs(rt->ScreenScale().y),
                      draw,
                      _fonts,
                      _style};
            for (const Drawer& d : _drawers) d(e);
        }
    }
    for (const engine::Transform* child : object.GetTransform().Children()) DrawTree(child->Owner(), pixelHeight, scale, draw);
}
