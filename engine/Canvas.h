#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Camera;
class UiRaycaster;

// The root of a UI tree. Screen-space canvases cover the whole screen (overlays above camera
// canvases, then by sortingOrder); world-space canvases are placed by their transforms and seen
// through the main camera. A canvas below another one belongs to the outer canvas's tree.
class Canvas : public Component {
public:
    ENGINE_COMPONENT(Canvas)
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;   // camera canvases: the camera that shows it; world canvases: the one projecting it
    int sortingOrder = 0;
    float planeDistance = 100;  // camera canvases: distance in front of the camera

    bool IsScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // The outermost enabled canvas above (or at) this one.
    Canvas* RootCanvas();
    bool IsRootCanvas() { return RootCanvas() == this; }
    // The raycaster on this canvas's object, if any.
    UiRaycaster* Raycaster() const;
    // The camera that projects a world-space canvas: worldCamera, else the main camera.
    Camera* ProjectingCamera() const;
};

}  // namespace engine
