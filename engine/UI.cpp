/*
 * Turns mouse and touch input into joystick drags and UI clicks. ProcessPointer feeds the touches,
 * or else the mouse, through PointerDown, PointerDrag and PointerUp. Between frames a press waits
 * in the current Cameras' list under its pointer id, holding either a joystick or the component of
 * a click handler. Hit testing takes the sorted root canvases from the back of the list, descends
 * into each object tree, and then climbs from the object hit to something that reacts. A release
 * clicks only if its point still resolves to the handler remembered at the press.
 */
#include "engine/UI.h"

#include <algorithm>
#include <limits>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Cameras.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"

namespace engine {

namespace {
// The mouse's id in the press list it shares with the fingers. ProcessPointer takes every other id
// for a finger, so no touch may use this value.
constexpr int MousePointer = std::numeric_limits<int>::min();

// The first enabled click handler on the object or its nearest ancestor that has one.
IPointerClickHandler* HandlerFrom(SceneObject* o) {
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent()) {
        for (auto& c : t->Owner().Components()) {
            if (!c->Enabled()) continue;
            if (auto* h = dynamic_cast<IPointerClickHandler*>(c.get())) return h;
        }
    }
    return nullptr;
}

// A disabled joystick does not end the search; the walk goes on to the ancestors.
Joystick* JoystickFrom(SceneObject* o) {
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent()) {
        if (auto* j = t->Owner().GetComponent<Joystick>(); j && j->Enabled()) return j;
    }
    return nullptr;
}

// True only for objects with a RectTransform, which HitInTree relies on when it reads the rect
// straight after this check.
bool CatchesPointer(const SceneObject& o) {
    if (!o.GetComponent<RectTransform>()) return false;
    for (auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycastTarget) return true;
        if (auto* txt = dynamic_cast<Text*>(c.get()); txt && txt->raycastTarget) return true;
        if (dynamic_cast<IPointerClickHandler*>(c.get()) || dynamic_cast<Joystick*>(c.get())) return true;
    }
    return false;
}

// Topmost first: children (last to first) lie above their parent.
SceneObject* HitInTree(SceneObject& o, Vec2 p, bool isRoot) {
    if (!o.ActiveInHierarchy()) return nullptr;
    // The root canvas has been checked by CanvasesInDrawOrder and RaycastAt. A nested canvas that
    // is disabled, or whose raycaster is, hides its whole subtree; one without a raycaster is
    // still searched, unlike a root.
    if (!isRoot) {
        if (auto* canvas = o.GetComponent<Canvas>()) {
            if (!canvas->Enabled()) return nullptr;
            if (auto* r = canvas->Raycaster(); r && !r->Enabled()) return nullptr;
        }
    }
    const auto& children = o.GetTransform().Children();
    // The parent's own rect is tested only afterwards, so a child sticking out of its parent can
    // still be hit. With children A and B the order is B's subtree, A's subtree, then the parent.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (SceneObject* hit = HitInTree((*it)->Owner(), p, false)) return hit;
    if (CatchesPointer(o) && o.GetComponent<RectTransform>()->ScreenRect().Contains(p)) return &o;
    return nullptr;
}

Cameras::Press* FindPress(std::vector<Cameras::Press>& presses, int id) {
    for (auto& p : presses)
        if (p.pointerId == id) return &p;
    return nullptr;
}

void PointerDown(int id, Vec2 pos) {
    auto& presses = Cameras::Current().Presses();
    // A new press replaces one left under the same id, so an id occurs at most once and FindPress
    // can stop at its first match.
    presses.erase(std::remove_if(presses.begin(), presses.end(), [&](const Cameras::Press& p) { return p.pointerId == id; }),
                  presses.end());
    SceneObject* hit = UI::RaycastAt(pos);
    if (!hit) return;
    Cameras::Press press;
    press.pointerId = id;
    // A joystick that cannot receive pointers or declines the position leaves the press to the
    // nearest click handler.
    if (Joystick* j = JoystickFrom(hit); j && UI::CanReceivePointer(*j) && j->PointerDown(pos)) {
        press.joystick = j;
    } else if (IPointerClickHandler* h = HandlerFrom(hit)) {
        press.pressed = dynamic_cast<Component*>(h);
    }
    // A press that found nothing to react is not stored, so later drags and the release of that
    // pointer do nothing.
    if (press.joystick || press.pressed) Cameras::Current().Presses().push_back(press);
}

// Drags go to the joystick taken at the press, wherever the pointer is by now.
void PointerDrag(int id, Vec2 pos) {
    if (Cameras::Press* p = FindPress(Cameras::Current().Presses(), id))
        if (Joystick* j = p->joystick.Get()) j->PointerDrag(pos);
}

void PointerUp(int id, Vec2 pos, bool click) {
    auto& presses = Cameras::Current().Presses();
    Cameras::Press* found = FindPress(presses, id);
    if (!found) return;
    Cameras::Press press = *found;  // handlers below may press or release again
    // The subtraction turns the pointer into an index. Erasing shifts later presses into this
    // slot, so only the copy is used from here on.
    presses.erase(presses.begin() + (found - presses.data()));
    // Comes before the click test, so a cancelled or vanished finger also lets go of its joystick.
    if (Joystick* j = press.joystick.Get()) j->PointerUp();
    Component* pressed = press.pressed.Get();
    if (!click || !pressed) return;
    // Handlers are compared, not the objects hit: pressing a button's label and releasing over its
    // icon still clicks, as both climb to the same button.
    IPointerClickHandler* h = UI::HandlerAt(pos);
    if (h && dynamic_cast<Component*>(h) == pressed) UI::Click(*h);
}

int ModeRank(const Canvas& c) {
    switch (c.renderMode) {
        case Canvas::RenderMode::WorldSpace: return 0;
        case Canvas::RenderMode::ScreenSpaceCamera: return 1;
        case Canvas::RenderMode::ScreenSpaceOverlay: return 2;
    }
    return 2;
}
}  // namespace

bool UI::CanReceivePointer(const Component& c) {
    if (!c.IsActiveAndEnabled()) return false;
    // A canvas without a raycaster passes the question upwards, but a disabled canvas met on the
    // way refuses at once.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        Canvas* canvas = t->Owner().GetComponent<Canvas>();
        if (!canvas) continue;
        if (!canvas->Enabled()) return false;
        if (UiRaycaster* r = canvas->Raycaster()) return r->Enabled();
    }
    return false;
}

bool UI::Click(IPointerClickHandler& target) {
    auto* c = dynamic_cast<Component*>(&target);
    if (!c || !CanReceivePointer(*c) || !target.AcceptsClicks()) return false;
    target.OnPointerClick();
    return true;
}

Button* UI::FindButton(std::string_view id) {
    for (Button* b : Scenes::Current().FindObjectsOfType<Button>())
        if (b->Enabled() && b->Id() == id) return b;
    return nullptr;
}

std::vector<Canvas*> UI::CanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    // Nested canvases are left out here; HitInTree reaches them through their root's tree.
    for (Canvas* c : Scenes::Current().FindObjectsOfType<Canvas>())
        if (c->Enabled() && c->RootCanvas() == c) roots.push_back(c);
    auto key = [](const Canvas* c) {
        float camDepth = 0;
        if (c->renderMode == Canvas::RenderMode::ScreenSpaceCamera)
            if (const Camera* cam = c->worldCamera.Get()) camDepth = cam->depth;
        // Compared from left to right: an overlay with key (2, 0, 0) lies above a camera canvas
        // with (1, 5, 100), whatever the latter's sortingOrder.
        return std::tuple(ModeRank(*c), camDepth, c->sortingOrder);
    };
    // Stable, so canvases with equal keys keep the order they were found in.
    std::stable_sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
    return roots;
}

SceneObject* UI::RaycastAt(Vec2 screen) {
    auto canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        UiRaycaster* r = (*it)->Raycaster();
        if (!r || !r->Enabled()) continue;
        // The first hit ends the search even if nothing on it takes clicks, so a plain raycast
        // image covers a button on a lower canvas.
        if (SceneObject* hit = HitInTree((*it)->Owner(), screen, true)) return hit;
    }
    return nullptr;
}

IPointerClickHandler* UI::HandlerAt(Vec2 screen) { return HandlerFrom(RaycastAt(screen)); }

// Null when the nearest handler is of another type, even if a button sits further up.
Button* UI::ButtonAt(Vec2 screen) { return dynamic_cast<Button*>(HandlerAt(screen)); }

// Goes straight to the handler: the press list is not touched and joysticks are not asked.
bool UI::ClickAt(Vec2 screen) {
    IPointerClickHandler* h = HandlerAt(screen);
    return h && Click(*h);
}

void UI::ProcessPointer() {
    auto& presses = Cameras::Current().Presses();
    int touches = Input::TouchCount();
    bool fingerTracked = std::any_of(presses.begin(), presses.end(),
                                     [](const Cameras::Press& p) { return p.pointerId != MousePointer; });
    // The mouse is read only once no finger is down and no finger's press is left to release.
    if (touches == 0 && !fingerTracked) {
        Vec2 pos = Input::MousePosition();
        if (Input::GetMouseButtonDown(0)) PointerDown(MousePointer, pos);
        else if (Input::GetMouseButton(0)) PointerDrag(MousePointer, pos);
        // Not an else branch, so a button pressed and released within one frame still clicks.
        if (Input::GetMouseButtonUp(0)) PointerUp(MousePointer, pos, true);
        return;
    }
    // A finger that is gone without an end lets go without clicking.
    std::vector<int> vanished;
    // Ids are collected first because PointerUp erases from the list this loop walks.
    for (const auto& p : presses) {
        if (p.pointerId == MousePointer) continue;
        bool present = false;
        for (int i = 0; i < touches && !present; ++i) present = Input::GetTouch(i).fingerId == p.pointerId;
        if (!present) vanished.push_back(p.pointerId);
    }
    // The empty position is never used, since PointerUp returns before its hit test when click is
    // false.
    for (int id : vanished) PointerUp(id, {}, false);
    for (int i = 0; i < touches; ++i) {
        Touch t = Input::GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: PointerDrag(t.fingerId, t.position); break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position, true); break;
            case TouchPhase::Canceled: PointerUp(t.fingerId, t.position, false); break;
        }
    }
}

}  // namespace engine
