/*
 * Paints the engine's UI into ImGui's background draw list. Each frame the canvases are walked in
 * draw order and their trees from parent to child; an element's rect is turned into window pixels,
 * adjusted by its style and handed to the registered drawers, which look for their own component
 * and do nothing without it. A zoom passed down the walk swells the contents of a pulsing element,
 * and motion kept between frames feeds the pulses and trails. A canvas in the world is painted
 * first, then faded in place where it overlaps the player.
 */
#include "app/window/UiView.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "app/window/JoystickGuard.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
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

// Clamping comes before the scaling to 0..255, so a channel above 1 saturates and cannot spill
// into its neighbour when packed. Channels round to the nearest step: 0.5 becomes 128.
ImU32 ToColor(engine::Color c, float alphaScale = 1) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

engine::Color Scaled(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the given part of its way to white and leaves alpha alone: 0.2 lightened by
// 0.35 gives 0.48.
engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// Tests the component's own switch only. Whether the object is active is settled by the tree walk
// before a drawer runs, and by the callers that visit children themselves.
template <class T> const T* Enabled(const engine::SceneObject& o) {
    const T* c = o.GetComponent<T>();
    return c && c->Enabled() ? c : nullptr;
}

// Small things are round-cornered; a backdrop the size of the screen stays square-ish.
float Rounding(const Element& e) { return std::min(std::min(e.x1 - e.x0, e.y1 - e.y0) * 0.18f, 24 * e.scale); }

// The smallest loaded size at least as large as asked, so scaled text stays sharp.
ImFont* FontFor(const UiView::Fonts& fonts, float size) {
    // Relies on `sizes` rising and on `bySize` running parallel to it. With 16, 32 and 64 loaded,
    // a request for 30 gets 32, while 80 falls through to the last font and is scaled up.
    for (size_t i = 0; i < fonts.sizes.size(); ++i)
        if (fonts.sizes[i] >= size) return fonts.bySize[i];
    return fonts.bySize.empty() ? ImGui::GetFont() : fonts.bySize.back();
}

void FillPie(ImDrawList& draw, ImVec2 centre, float radius, float fraction, ImU32 color) {
    // In slices of at most a quarter turn: each slice is convex.
    const float start = -engine::Pi / 2;
    // The angle starts at twelve o'clock and, as y grows downwards, runs clockwise. A fraction of
    // 0.6 spans 216 degrees, drawn as slices of 90, 90 and 36; a fraction of 0 leaves the loop
    // without a slice.
    float end = start + 2 * engine::Pi * std::clamp(fraction, 0.0f, 1.0f);
    for (float a = start; a < end; a += engine::Pi / 2) {
        draw.PathLineTo(centre);
        draw.PathArcTo(centre, radius, a, std::min(a + engine::Pi / 2, end), 16);
        draw.PathFillConvex(color);
    }
}

void FillEllipse(ImDrawList& draw, ImVec2 c, float rx, float ry, float turn, ImU32 color) {
    constexpr int Segments = 24;
    // Each point is taken on the upright ellipse first and then rotated about the centre. Rising
    // angles give the clockwise order on screen that ImGui's anti-aliased convex fill expects.
    const float cs = std::cos(turn), sn = std::sin(turn);
    for (int i = 0; i < Segments; ++i) {
        float a = 2 * engine::Pi * static_cast<float>(i) / Segments;
        float x = std::cos(a) * rx, y = std::sin(a) * ry;
        draw.PathLineTo({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
    }
    draw.PathFillConvex(color);
}

// Icons the window draws itself, in the middle square of the element.
void DrawIcon(const Element& e, const ViewStyle::SpriteLook& look, float alpha) {
    ImVec2 c{(e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2};
    float r = std::min(e.x1 - e.x0, e.y1 - e.y0) / 2;
    // The hue comes from the style, not from the image; the image contributes its alpha, passed in
    // as `alpha`. That alpha multiplies every shade below, so a fading image fades its whole icon
    // together.
    engine::Color base = look.color;
    base.a *= alpha;
    ImU32 fill = ToColor(base), edge = ToColor(Scaled(base, 0.7f)), white = ToColor({1, 1, 1, alpha * 0.9f});
    ImU32 shine = ToColor({1, 1, 1, alpha * 0.75f}), light = ToColor(Lighter(base, 0.35f));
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
            // Eight thick spokes, 45 degrees apart, run from the centre to 0.95 of the radius. The
            // disc drawn over them hides all but their outer ends, which remain as the teeth.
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
        case ViewStyle::Icon::Bubble:
            // A pop-it bubble from above: rim, dome, its other colour when striped, and a shine;
            // a little inside its square, as the words beside it are placed for a picture's margin.
            r *= 0.85f;
            e.draw.AddCircleFilled(c, r * 0.95f, edge, 32);
            e.draw.AddCircleFilled(c, r * 0.8f, fill, 32);
            if (look.accent.a > 0) {
                engine::Color accent = look.accent;
                accent.a *= alpha;
                // The arc covers the right half, from top to bottom, and the fill closes it along
                // the diameter. It has to come after the full dome and before the highlights, so
                // that the highlights lie over both colours.
                e.draw.PathArcTo(c, r * 0.8f, -engine::Pi / 2, engine::Pi / 2, 16);
                e.draw.PathFillConvex(ToColor(accent));
            }
            e.draw.AddCircleFilled({c.x - r * 0.08f, c.y - r * 0.08f}, r * 0.5f, light, 24);
            e.draw.AddCircleFilled({c.x - r * 0.3f, c.y - r * 0.32f}, r * 0.15f, shine, 12);
            break;
        case ViewStyle::Icon::Bar:
            e.draw.AddRectFilled({c.x - r * 0.95f, c.y - r * 0.6f}, {c.x + r * 0.95f, c.y + r * 0.6f}, edge, r * 0.35f);
            e.draw.AddRectFilled({c.x - r * 0.85f, c.y - r * 0.5f}, {c.x + r * 0.85f, c.y + r * 0.45f}, fill, r * 0.3f);
            e.draw.AddRectFilled({c.x - r * 0.6f, c.y - r * 0.38f}, {c.x + r * 0.6f, c.y - r * 0.12f}, light,
                                 r * 0.12f);
            e.draw.AddCircleFilled({c.x + r * 0.55f, c.y - r * 0.62f}, r * 0.16f, shine, 12);
            e.draw.AddCircleFilled({c.x + r * 0.78f, c.y - r * 0.82f}, r * 0.1f, shine, 12);
            break;
        case ViewStyle::Icon::Bean:
            FillEllipse(e.draw, c, r * 0.62f, r * 0.92f, 0.5f, edge);
            FillEllipse(e.draw, c, r * 0.52f, r * 0.8f, 0.5f, fill);
            FillEllipse(e.draw, {c.x - r * 0.12f, c.y - r * 0.2f}, r * 0.12f, r * 0.3f, 0.5f, shine);
            break;
        case ViewStyle::Icon::Spinner: {
            ImVec2 lobes[3];
            for (int i = 0; i < 3; ++i) {
                float a = -engine::Pi / 2 + 2 * engine::Pi * static_cast<float>(i) / 3;
                lobes[i] = {c.x + std::cos(a) * r * 0.58f, c.y + std::sin(a) * r * 0.58f};
            }
            e.draw.AddTriangleFilled(lobes[0], lobes[1], lobes[2], edge);
            for (const ImVec2& p : lobes) e.draw.AddCircleFilled(p, r * 0.4f, edge, 24);
            for (const ImVec2& p : lobes) e.draw.AddCircleFilled(p, r * 0.3f, fill, 24);
            e.draw.AddCircleFilled(c, r * 0.3f, light, 24);
            e.draw.AddCircleFilled(c, r * 0.14f, white, 16);
            break;
        }
        case ViewStyle::Icon::Lock: {
            // A padlock: the shackle's arc over a rounded body with a keyhole.
            const float w = r * 0.62f, top = c.y - r * 0.05f;
            // With y growing downwards, angles from pi to two pi are the upper half of the circle.
            // Both ends of the arc land on the body's top edge, where the body, drawn next, covers
            // the inner half of the stroke's ends.
            e.draw.PathArcTo({c.x, top}, r * 0.38f, engine::Pi, 2 * engine::Pi, 16);
            e.draw.PathStroke(edge, 0, std::max(r * 0.16f, 1.5f));
            e.draw.AddRectFilled({c.x - w, top}, {c.x + w, c.y + r * 0.85f}, fill, r * 0.18f);
            e.draw.AddCircleFilled({c.x, c.y + r * 0.32f}, r * 0.13f, ToColor(Scaled(base, 0.45f)), 12);
            break;
        }
        case ViewStyle::Icon::Video: {
            // A screen with a play mark.
            e.draw.AddRectFilled({c.x - r * 0.95f, c.y - r * 0.68f}, {c.x + r * 0.95f, c.y + r * 0.68f}, fill, r * 0.25f);
            e.draw.AddTriangleFilled({c.x - r * 0.28f, c.y - r * 0.38f}, {c.x + r * 0.42f, c.y},
                                     {c.x - r * 0.28f, c.y + r * 0.38f}, ToColor(Scaled(base, 0.55f)));
            break;
        }
        case ViewStyle::Icon::Knob:
            e.draw.AddCircleFilled({c.x, c.y + r * 0.06f}, r * 0.92f, ToColor({0, 0, 0, alpha * 0.18f}), 32);
            e.draw.AddCircleFilled(c, r * 0.9f, fill, 32);
            break;
        case ViewStyle::Icon::Plain: break;
    }
}

void DrawImage(const Element& e) {
    // The order of the tests decides the look: an object with a joystick gets a disc whatever its
    // sprite or type, then an image that is not filled becomes an icon or a rounded plate. What
    // remains is a filled image, drawn as a bar or pie in its own colour even if its sprite has an
    // icon.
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
            // Grows from the bottom edge, so it is the top that moves: a bar 40 high at 0.25
            // covers its lowest 10.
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
    // A button that cannot be pressed gets a pale veil and returns before the hover tint and
    // outline. The veil lies over the image because the image drawer is registered earlier.
    if (!button->Interactable() || !engine::UI::CanReceivePointer(*button)) {
        e.draw.AddRectFilled({e.x0, e.y0}, {e.x1, e.y1}, IM_COL32(235, 235, 235, 150), r);
        return;
    }
    // The last argument turns off clipping to the current ImGui window; these elements are painted
    // on the background list and belong to no such window.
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
    // The filled part ends at the normalized value along the full width: at 0.25 a slider 200 wide
    // is filled for 50. The track keeps at least 2 pixels of height, so a very flat slider still
    // shows.
    float fillX = e.x0 + (e.x1 - e.x0) * slider->NormalizedValue();
    e.draw.AddRectFilled({e.x0, mid - track / 2}, {e.x1, mid + track / 2}, IM_COL32(40, 50, 70, 70), track / 2);
    e.draw.AddRectFilled({e.x0, mid - track / 2}, {fillX, mid + track / 2}, IM_COL32(80, 190, 120, 255), track / 2);
}

void DrawToggle(const Element& e) {
    const engine::Toggle* toggle = Enabled<engine::Toggle>(e.object);
    if (!toggle) return;
    // The box is a square against the element's left edge, centred vertically, and the tick's
    // points are fractions of its side. An element 200 by 40 therefore gets a 40 by 40 box and
    // leaves the other 160 free for a label.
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
    // An assigned knob is an element with a picture of its own, so drawing one here as well would
    // show two.
    if (joystick->knob.Get()) return;
    engine::Vec2 d = joystick->Direction();
    // The y part is subtracted because the stick's up is positive while the window's y grows down.
    // A direction of length 1 moves the knob 0.6 of the radius, and with its own 0.38 it reaches
    // 0.98, just inside the rim.
    ImVec2 knob{c.x + d.x * radius * 0.6f, c.y - d.y * radius * 0.6f};
    e.draw.AddCircleFilled(knob, radius * 0.38f, IM_COL32(255, 255, 255, 220), 32);
}

// Weighs the channels by how bright they look, with the Rec. 709 factors. Against the 0.6 limit
// for text shadows, yellow at about 0.93 passes and pure red at about 0.21 does not.
float Luminance(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

void DrawText(const Element& e) {
    const engine::Text* text = Enabled<engine::Text>(e.object);
    if (!text || text->text.empty()) return;
    float size = std::max(text->fontSize * e.scale * e.ownScale, 1.0f);
    ImFont* font = FontFor(e.fonts, size);
    ImU32 color = ToColor(text->color);
    // Light text gets a soft drop shadow: white numbers stay readable over coins and sand.
    const bool shadowed = e.style.textShadow > 0 && Luminance(text->color) > 0.6f;
    float drop = std::max(1.0f, size * 0.06f);
    ImU32 shadow = ToColor({0.05f, 0.08f, 0.15f, text->color.a * e.style.textShadow});
    // Splitting keeps empty lines, also one after a trailing newline, so blank rows take up
    // height. The list always holds at least one line, which the division by its size further down
    // depends on.
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text->text.find('\n', start);
        lines.push_back(text->text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Text always fits its rect: too long a line (a big price on a small plate) is drawn smaller.
    const float width = e.x1 - e.x0, height = e.y1 - e.y0;
    float widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x);
    float fit = 1;
    if (widest > width && widest > 0) fit = width / widest;
    fit = std::min(fit, height / (size * 1.15f * static_cast<float>(lines.size())));
    if (fit < 1) {
        size = std::max(size * fit, 1.0f);
        // The font is chosen again for the smaller size, as a smaller loaded one may now suffice
        // and stay sharper than a large one scaled down.
        font = FontFor(e.fonts, size);
    }
    float lineHeight = size * 1.15f;
    // The block of lines is centred on the rect's middle. Each line takes 1.15 times the text
    // size, and half of the spare 0.15 goes above its glyphs, so a single line also sits in the
    // middle.
    float y = (e.y0 + e.y1) / 2 - lineHeight * static_cast<float>(lines.size()) / 2;
    for (const std::string& line : lines) {
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str());
        float x = e.x0;
        if (text->alignment == engine::Text::Alignment::Center) x = (e.x0 + e.x1 - extent.x) / 2;
        else if (text->alignment == engine::Text::Alignment::Right) x = e.x1 - extent.x;
        ImVec2 at{x, y + (lineHeight - size) / 2};
        if (shadowed) e.draw.AddText(font, size, {at.x + drop * 0.5f, at.y + drop}, shadow, line.c_str());
        e.draw.AddText(font, size, at, color, line.c_str());
        y += lineHeight;
    }
}

// What the element's texts say, all of them: a counter's number.
void TextsOf(const engine::SceneObject& object, std::string& out) {
    if (!object.ActiveInHierarchy()) return;
    // The newline keeps neighbouring texts apart: \"1\" with \"23\" and \"12\" with \"3\" would
    // otherwise give the same signature and a change between them would go unnoticed. Hidden
    // branches are left out, so showing or hiding a child that has text counts as a change too.
    if (const engine::Text* text = Enabled<engine::Text>(object)) out += text->text + '\n';
    for (const engine::Transform* child : object.GetTransform().Children()) TextsOf(child->Owner(), out);
}

}  // namespace

// The order of registration is the order of painting, because the walk runs the drawers in
// sequence for every element. A new drawer goes where its layer belongs; one added after the text
// would cover the words.
UiView::UiView(Fonts fonts, ViewStyle style) : _fonts(std::move(fonts)), _style(std::move(style)) {
    // Bottom to top within one element: its picture, what it is, then its words.
    AddDrawer(DrawImage);
    AddDrawer(DrawButton);
    AddDrawer(DrawSlider);
    AddDrawer(DrawToggle);
    AddDrawer(DrawJoystick);
    AddDrawer(DrawText);
}

void UiView::Draw(engine::Vec2 pixelSize, engine::Vec2 windowSize, double time) {
    // Must come before any tree is walked, since pulses and trails are measured against this
    // frame's number and time. It needs to run once a frame: a second run would make every element
    // look as if it had missed one.
    _motion.BeginFrame(time);
    float scale = pixelSize.x > 0 ? windowSize.x / pixelSize.x : 1;
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    // Refreshed before the walk because the joystick test in it consults this list.
    _canvases = engine::UI::CanvasesInDrawOrder();
    const std::optional<Box> player = PlayerRect(pixelSize.y, scale);
    for (engine::Canvas* canvas : _canvases) {
        if (!canvas->IsActiveAndEnabled()) continue;
        // Remembers where this canvas's vertices begin, so that the fade below touches them and
        // not the canvases painted earlier into the same list.
        const int first = draw.VtxBuffer.Size;
        DrawTree(canvas->Owner(), pixelSize.y, scale, {}, draw);
        // A world label never hides the player: one over it is seen through.
        if (player && !canvas->IsScreenSpace()) FadeOver(draw, first, *player, _style.labelOverPlayer);
    }
}

std::optional<UiView::Box> UiView::PlayerRect(float pixelHeight, float scale) const {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::SceneObject* player = engine::Scenes::Current().FindWithTag("Player");
    if (!camera || !player) return std::nullopt;
    const engine::Renderer* body = player->GetComponent<engine::Renderer>();
    if (!body || !body->IsActiveAndEnabled()) return std::nullopt;
    const engine::Bounds b = body->WorldBounds();
    const engine::Vec3 lo = b.Min(), hi = b.Max();
    ImRect r{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
    // The three bits of `corner` pick the low or high side on each axis: 5 is binary 101, so high
    // x, low y, high z. The rectangle around all eight projected corners encloses the body's
    // bounding box, so it can be somewhat larger than the body's outline.
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const engine::Vec3 sp = camera->WorldToScreenPoint(p);
        // One corner without positive depth gives up the whole rectangle, as its projected place
        // could not be relied on. The labels then keep their full alpha for this frame.
        if (sp.z <= 0) return std::nullopt;
        r.Add(ImVec2{sp.x * scale, (pixelHeight - sp.y) * scale});
    }
    return Box{r.Min.x, r.Min.y, r.Max.x, r.Max.y};
}

void UiView::FadeOver(ImDrawList& draw, int first, const Box& player, float alpha) {
    if (alpha >= 1 || first >= draw.VtxBuffer.Size) return;
    ImRect drawn{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
    // The bounds cover everything the canvas has drawn, so it fades as one piece, even when the
    // player stands behind a gap between two of its elements. Nothing drawn, or an alpha of 1 or
    // more, has already returned above.
    for (int i = first; i < draw.VtxBuffer.Size; ++i) drawn.Add(draw.VtxBuffer[i].pos);
    if (!drawn.Overlaps(ImRect{player.x0, player.y0, player.x1, player.y1})) return;
    for (int i = first; i < draw.VtxBuffer.Size; ++i) {
        ImU32& col = draw.VtxBuffer[i].col;
        // Alpha is scaled, not set, so parts that were already faint keep their proportion and the
        // transparent outer edge of anti-aliased shapes stays transparent. The result is cut to a
        // whole number: 201 at 0.5 becomes 100.
        const auto a = static_cast<float>((col >> IM_COL32_A_SHIFT) & 0xFF) * alpha;
        col = (col & ~IM_COL32_A_MASK) | (static_cast<ImU32>(a) << IM_COL32_A_SHIFT);
    }
}

float UiView::ContentRight(const engine::SceneObject& object, float pixelHeight, float scale, float ownScale) const {
    // Stays at this lowest value when no direct child has text or an image to show, and the caller
    // takes that as a reason to keep the full width. Deeper descendants are not measured.
    float right = -FLT_MAX;
    for (const engine::Transform* child : object.GetTransform().Children()) {
        const engine::SceneObject& o = child->Owner();
        if (!o.ActiveInHierarchy()) continue;
        const auto* rt = o.GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const engine::Rect r = rt->ScreenRect();
        const float x0 = r.min.x * scale, x1 = (r.min.x + r.size.x) * scale;
        if (const engine::Text* text = Enabled<engine::Text>(o); text && !text->text.empty()) {
            const float size = std::max(text->fontSize * scale * ownScale, 1.0f);
            float width = 0;
            size_t start = 0;
            // The bound is `<=` so that the empty line after a trailing newline is visited too.
            // When no newline is left, `nl` becomes the text's length and `start` passes it, which
            // ends the loop.
            while (start <= text->text.size()) {
                const size_t nl = std::min(text->text.find('\n', start), text->text.size());
                const std::string line = text->text.substr(start, nl - start);
                width = std::max(width, FontFor(_fonts, size)->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x);
                start = nl + 1;
            }
            // Capped at the child's rect because the text drawer shrinks a longer line to fit. The
            // right edge then follows the alignment: centred text 80 wide in a rect from 100 to
            // 300 ends at 240.
            width = std::min(width, x1 - x0);
            if (text->alignment == engine::Text::Alignment::Left) right = std::max(right, x0 + width);
            else if (text->alignment == engine::Text::Alignment::Center) right = std::max(right, (x0 + x1 + width) / 2);
            else right = std::max(right, x1);
        } else if (Enabled<engine::Image>(o)) {
            right = std::max(right, x1);
        }
    }
    return right;
}

void UiView::DrawTrail(const Element& e) {
    const ViewStyle::TrailLook look = _style.Trail(e.object.name);
    if (!(look.seconds > 0)) return;
    const engine::Image* image = Enabled<engine::Image>(e.object);
    if (!image) return;
    const ViewStyle::SpriteLook sprite = _style.Sprite(image->spriteId);
    const engine::Color color = sprite.icon != ViewStyle::Icon::Plain ? sprite.color : image->color;
    const float size = std::min(e.x1 - e.x0, e.y1 - e.y0);
    // The place recorded is the element's centre, and a move of more than four times its size in
    // one frame starts afresh: for a 30 pixel icon, more than 120. The result is a buffer shared
    // by all trails, so it must be used up before the next element asks for its own.
    const auto& points = _motion.Trail(e.object.Id(), (e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2, look.seconds, size * 4);
    if (points.size() < 2) return;
    // One tapering strip, thinner, lighter and fainter the older it is.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const int n = static_cast<int>(points.size());
    // The reservation has to match what the loops write exactly: two vertices a point and six
    // indices a segment, so 5 points take 10 and 24.
    e.draw.PrimReserve((n - 1) * 6, n * 2);
    // Read after reserving, because ImGui may start a new vertex offset there and reset the index,
    // and before writing, because each vertex written advances it.
    const auto base = static_cast<ImDrawIdx>(e.draw._VtxCurrentIdx);
    for (int i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // bends; the two ends use themselves in place of the missing one. The lower limit on the
        // length avoids dividing by zero while the icon stands still.
        const auto& a = points[static_cast<size_t>(std::max(i - 1, 0))];
        const auto& b = points[static_cast<size_t>(std::min(i + 1, n - 1))];
        float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::max(std::hypot(dx, dy), 1e-4f);
        dx /= length;
        dy /= length;
        // Falls from 1 at the icon to 0 at the trail's full age. With 0.4 seconds, an age of 0.1
        // gives 0.75, so a 40 pixel icon with a look width of 0.5 has a strip 15 wide there, at
        // alpha 0.41 for an opaque image.
        const float f = std::clamp(1 - points[static_cast<size_t>(i)].age / look.seconds, 0.0f, 1.0f);
        const float half = std::max(size * look.width * f, 1.0f) * 0.5f;
        engine::Color c = Lighter(color, 0.35f * (1 - f));
        c.a = 0.55f * f * image->color.a;
        const ImU32 col = ToColor(c);
        const auto& p = points[static_cast<size_t>(i)];
        // The pair lies on either side of the point, at right angles to its direction. Pair i
        // takes indices base + 2i and the next one, which is how the triangles below find it.
        e.draw.PrimWriteVtx({p.x - dy * half, p.y + dx * half}, uv, col);
        e.draw.PrimWriteVtx({p.x + dy * half, p.y - dx * half}, uv, col);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const auto k = static_cast<ImDrawIdx>(base + i * 2);
        // Two triangles fill the quad between pair i and the following pair, sharing the diagonal
        // from k to k + 3.
        for (ImDrawIdx idx : {k, static_cast<ImDrawIdx>(k + 1), static_cast<ImDrawIdx>(k + 3), k,
                              static_cast<ImDrawIdx>(k + 3), static_cast<ImDrawIdx>(k + 2)})
            e.draw.PrimWriteIdx(idx);
    }
}

void UiView::DrawTree(const engine::SceneObject& object, float pixelHeight, float scale, Zoom zoom, ImDrawList& draw) {
    // Each early return here hides the whole subtree, not just this object. An object without a
    // rect or with an empty one is different: it draws nothing itself, but its children are still
    // visited with the zoom it was given.
    if (!object.ActiveInHierarchy()) return;
    if (const auto* canvas = object.GetComponent<engine::Canvas>(); canvas && !canvas->Enabled()) return;
    // Under a popup the stick is put away (and takes no press: the window's input asks the same).
    const auto* joystick = Enabled<engine::Joystick>(object);
    if (joystick && !JoystickGuard::Shown(*joystick, _canvases)) return;
    if (const auto* rt = object.GetComponent<engine::RectTransform>()) {
        engine::Rect r = rt->ScreenRect();
        if (r.size.x > 0 && r.size.y > 0) {
            // Engine rects grow up from the bottom; ImGui's from the top.
            float x0 = r.min.x * scale, y0 = (pixelHeight - r.min.y - r.size.y) * scale;
            // With a screen 1000 high and a scale of 0.5, a rect from 100 up to 150 lands between
            // 425 and 450 from the top.
            float x1 = (r.min.x + r.size.x) * scale, y1 = (pixelHeight - r.min.y) * scale;
            // The absolute value keeps a mirrored element's text size positive. The inherited zoom
            // is included, so words inside a pulsing parent grow along with their rects.
            const float ownScale = std::fabs(rt->ScreenScale().y) * zoom.k;
            Zoom inside = zoom;
            if (const engine::Image* image = Enabled<engine::Image>(object)) {
                const ViewStyle::SpriteLook look = _style.Sprite(image->spriteId);
                // A pill as wide as what it holds, with the margin it has on its left.
                if (look.fitToText) {
                    const float right = ContentRight(object, pixelHeight, scale, ownScale);
                    // Only ever narrows the pill. From 100 to 400 and 50 high, with content ending
                    // at 220, it now ends at 236.
                    if (right > x0) x1 = std::min(x1, right + (y1 - y0) * 0.32f);
                }
                // What it holds swells; the pill itself stays in its box.
                if (look.pulse > 0) {
                    std::string texts;
                    TextsOf(object, texts);
                    // Asked every frame, even when nothing changes, since an element that skips a
                    // frame counts as newly seen and its next change of text would not swell.
                    float k = _motion.Pulse(object.Id(), texts, look.pulse, _style.pulseSeconds);
                    if (k != 1) inside = zoom.Around(zoom.X((x0 + x1) / 2), zoom.Y((y0 + y1) / 2), k);
                }
            }
            Element e{object, zoom.X(x0), zoom.Y(y0), zoom.X(x1), zoom.Y(y1), scale, ownScale, draw, _fonts, _style};
            // The trail goes first so that the icon covers its newest end.
            DrawTrail(e);
            for (const Drawer& d : _drawers) d(e);
            // Handed over only after this element is painted: it keeps its own size and its
            // children take the swollen zoom.
            zoom = inside;
        }
    }
    for (const engine::Transform* child : object.GetTransform().Children())
        DrawTree(child->Owner(), pixelHeight, scale, zoom, draw);
}
