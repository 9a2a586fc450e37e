#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "app/window/UiMotion.h"
#include "app/window/ViewStyle.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class Canvas;
class Engine;
class SceneObject;
}  // namespace engine

// The UI model drawn over the scene with Dear ImGui's draw lists: every active element of every
// canvas, bottom canvas first, parents before children, at its screen rect. HUD counters swell
// when their number changes, flying icons leave a trail, and the joystick steps aside under
// popups (JoystickGuard). Read-only: pointer input reaches the UI through the engine's own
// handling, so clicks act the same as headless.
class UiView {
public:
    struct Fonts {
        std::vector<ImFont*> bySize;  // ascending pixel sizes
        std::vector<float> sizes;
    };

    // What a drawer gets: the element, its rect in window coordinates (top-left origin), the
    // list to draw into, and the scale from engine pixels to window coordinates.
    struct Element {
        const engine::SceneObject& object;
        float x0, y0, x1, y1;
        float scale;
        // The element's own scale on screen (a world label's distance, a scaled panel, a pulse).
        float ownScale;
        ImDrawList& draw;
        const Fonts& fonts;
        const ViewStyle& style;
    };
    using Drawer = std::function<void(const Element&)>;

    explicit UiView(Fonts fonts, ViewStyle style = ViewStyle::Default());

    // The engine screen for a window of drawable pixels: the window's shape, large enough that the
    // screen the UI was authored for (a tall phone) fits inside it, so a landscape window shows the
    // whole of a popup instead of the middle of it. Empty drawable sizes keep the authored screen.
    static engine::Vec2 FitScreen(engine::Vec2 drawable, engine::Vec2 authored) {
        if (drawable.x <= 0 || drawable.y <= 0 || authored.x <= 0 || authored.y <= 0) return authored;
        float k = std::max(authored.x / drawable.x, authored.y / drawable.y);
        return {drawable.x * k, drawable.y * k};
    }

    // Drawers run in the order they were added, for every element.
    void AddDrawer(Drawer drawer) { _drawers.push_back(std::move(drawer)); }
    // pixelSize: the engine's screen; windowSize: ImGui's display size; time: the view's clock in
    // seconds, for pulses and trails.
    void Draw(engine::Vec2 pixelSize, engine::Vec2 windowSize, double time);

private:
    // Scales what is drawn about a point: a pulsing element and everything in it.
    struct Zoom {
        float k = 1;
        float ox = 0, oy = 0;
        float X(float x) const { return x * k + ox; }
        float Y(float y) const { return y * k + oy; }
        Zoom Around(float cx, float cy, float by) const {
            return {k * by, ox * by + cx * (1 - by), oy * by + cy * (1 - by)};
        }
    };
    void DrawTree(const engine::SceneObject& object, float pixelHeight, float scale, Zoom zoom, ImDrawList& draw);
    void DrawTrail(const Element& e);
    // The player's body on the screen, in window coordinates; none without a player in view.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::optional<Box> PlayerRect(float pixelHeight, float scale) const;
    // Multiplies the opacity of what was drawn since vertex `first`, when it overlaps the player.
    static void FadeOver(ImDrawList& draw, int first, const Box& player, float alpha);
    // The right edge of what an element holds (its texts as wide as they are drawn, its pictures).
    float ContentRight(const engine::SceneObject& object, float pixelHeight, float scale, float ownScale) const;

    Fonts _fonts;
    ViewStyle _style;
    std::vector<Drawer> _drawers;
    UiMotion _motion;
    std::vector<engine::Canvas*> _canvases;  // this frame's, bottom first
};
