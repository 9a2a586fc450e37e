#pragma once
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Button;
class Canvas;
class Component;
class SceneObject;

// A UI component that reacts to a click (a pointer pressed and released on it).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
    // False refuses clicks (a button that is not interactable).
    virtual bool AcceptsClicks() const { return true; }
};

// The UI's pointer handling and the helpers tests and scripts click with.
//
// A click reaches a handler only when the handler's component is enabled and active in the
// hierarchy, accepts clicks, and the nearest canvas above it that carries a UiRaycaster has that
// raycaster enabled (no raycaster at all: no clicks).
//
// Hit testing walks the root canvases from the top one down (overlays above camera canvases
// above world canvases; then the higher sortingOrder; then the later created), each in reverse
// drawing order (later siblings and children lie above); the first active element whose rect
// holds the point and which catches pointers (an Image or Text marked raycastTarget, a click
// handler, a joystick) is hit. Canvases whose raycaster is off or missing are passed over.
class UI {
public:
    // Clicks as a pointer would; false when the click was refused.
    static bool Click(IPointerClickHandler& target);
    static bool CanReceivePointer(const Component& c);

    // The first active button whose Id() is id; null when none.
    static Button* FindButton(std::string_view id);
    // The topmost element at the screen point, null when none.
    static SceneObject* RaycastAt(Vec2 screen);
    // The click handler of the topmost element at the point (it or its nearest ancestor).
    static IPointerClickHandler* HandlerAt(Vec2 screen);
    // The button the topmost element at the point belongs to, if it is one.
    static Button* ButtonAt(Vec2 screen);
    // A press and release at the point; false when nothing there took the click.
    static bool ClickAt(Vec2 screen);

    // Root canvases from the bottom one up (the order the window draws them in).
    static std::vector<Canvas*> CanvasesInDrawOrder();

    // Once a frame: presses, joystick drags and releases of the touches (or, with no finger
    // down, mouse button 0). A release over the handler the press went down on clicks it.
    static void ProcessPointer();
};

}  // namespace engine
