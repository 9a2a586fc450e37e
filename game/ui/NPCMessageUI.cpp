/*
 * Leaves showing and hiding to the base class, measured from the bubble's current position, then
 * turns it to the main camera, which is looked up again while missing.
 */
#include "game/ui/NPCMessageUI.h"

#include "engine/Camera.h"
#include "game/ui/WorldUIController.h"

void NPCMessageUI::OnWake() {
    BuildingWorldUI::OnWake();
    _lookCamera = engine::Camera::Main();
}

engine::Vec3 NPCMessageUI::Anchor() const { return GetTransform().Position(); }

void NPCMessageUI::OnFrame() {
    BuildingWorldUI::OnFrame();
    if (!_lookCamera) _lookCamera = engine::Camera::Main();
    if (engine::Camera* camera = _lookCamera->Get()) FaceCamera(GetTransform(), *camera, _facing);
}
