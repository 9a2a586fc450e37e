#pragma once
#include <algorithm>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Joystick.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"

// The on-screen joystick steps aside as a phone game's does. While a popup covers any of its base
// (an element of a canvas above the joystick's that catches the pointer, like a popup's panel or
// dimmer) it is not drawn and takes no new press; a drag already under way goes on, so a player
// who walked into a storage holding the stick can walk out again. And a press that lands on a UI
// button, on whatever canvas, never starts a drag.
// Inline, so the app's tests reach it without linking the window's libraries.
class JoystickGuard {
public:
    // canvases: as UI::CanvasesInDrawOrder() gives them, for callers that have them at hand.
    static bool Covered(const engine::Joystick& joystick, const std::vector<engine::Canvas*>& canvases) {
        const auto* rect = joystick.GetComponent<engine::RectTransform>();
        engine::Canvas* own = rect ? rect->GetCanvas() : nullptr;
        auto it = std::find(canvases.begin(), canvases.end(), own);
        if (it == canvases.end()) return false;
        const engine::Rect base = rect->ScreenRect();
        for (++it; it != canvases.end(); ++it) {
            engine::Canvas* canvas = *it;
            const engine::UiRaycaster* raycaster = canvas->Raycaster();
            if (!canvas->IsActiveAndEnabled() || !canvas->IsScreenSpace() || !raycaster || !raycaster->Enabled())
                continue;
            if (CoversIn(canvas->Owner(), base, true)) return true;
        }
        return false;
    }
    static bool Covered(const engine::Joystick& joystick) {
        return Covered(joystick, engine::UI::CanvasesInDrawOrder());
    }

    static bool Shown(const engine::Joystick& joystick, const std::vector<engine::Canvas*>& canvases) {
        return joystick.IsDragging() || !Covered(joystick, canvases);
    }

    // Whether a press at the screen point may go to the UI: false when it would start a drag of
    // a covered joystick, or of one lying over a button.
    static bool AcceptsPress(engine::Vec2 screen) {
        engine::Joystick* joystick = JoystickOf(engine::UI::RaycastAt(screen));
        if (!joystick || !engine::UI::CanReceivePointer(*joystick)) return true;
        if (Covered(*joystick)) return false;
        for (const engine::Button* button : engine::Scenes::Current().FindObjectsOfType<engine::Button>()) {
            if (!engine::UI::CanReceivePointer(*button)) continue;
            if (const auto* r = button->GetComponent<engine::RectTransform>(); r && r->ScreenRect().Contains(screen))
                return false;
        }
        return true;
    }

private:
    static engine::Joystick* JoystickOf(engine::SceneObject* hit) {
        for (engine::Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
            if (auto* j = t->Owner().GetComponent<engine::Joystick>(); j && j->Enabled()) return j;
        return nullptr;
    }

    // As the UI's hit test decides what takes a pointer.
    static bool CatchesPointer(const engine::SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (!c->Enabled()) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(c.get()); image && image->raycastTarget)
                return true;
            if (const auto* text = dynamic_cast<const engine::Text*>(c.get()); text && text->raycastTarget) return true;
            if (dynamic_cast<const engine::IPointerClickHandler*>(c.get()) ||
                dynamic_cast<const engine::Joystick*>(c.get()))
                return true;
        }
        return false;
    }

    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        if (a.size.x <= 0 || a.size.y <= 0 || b.size.x <= 0 || b.size.y <= 0) return false;
        return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
    }

    static bool CoversIn(const engine::SceneObject& o, const engine::Rect& base, bool isRoot) {
        if (!o.ActiveInHierarchy()) return false;
        if (!isRoot) {
            if (const auto* canvas = o.GetComponent<engine::Canvas>()) {
                if (!canvas->Enabled()) return false;
                if (const auto* r = canvas->Raycaster(); r && !r->Enabled()) return false;
            }
        }
        if (const auto* rect = o.GetComponent<engine::RectTransform>();
            rect && CatchesPointer(o) && Overlap(rect->ScreenRect(), base))
            return true;
        for (const engine::Transform* child : o.GetTransform().Children())
            if (CoversIn(child->Owner(), base, false)) return true;
        return false;
    }
};
