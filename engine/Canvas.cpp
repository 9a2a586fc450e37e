/*
 * Finds a canvas's outermost root, its raycaster and the camera that projects it.
 */
#include "engine/Canvas.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/UiRaycaster.h"

namespace engine {

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    // The walk goes on to the top, past disabled canvases, so the last enabled one found wins;
    // without any, this canvas is returned even if disabled.
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return root;
}

UiRaycaster* Canvas::Raycaster() const { return GetComponent<UiRaycaster>(); }

Camera* Canvas::ProjectingCamera() const {
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::Main();
}

}  // namespace engine
