/*
 * Tells the virtual camera that its followed object was warped by deltaPosition; both methods skip
 * a camera that is unset.
 */
#include "game/world/PortalHandler.h"

#include "engine/VirtualCamera.h"

void PortalHandler::OnWake() {
    if (const engine::VirtualCamera* camera = virtualCamera.Get()) _xDamping = camera->XDamping();
}

void PortalHandler::TeleportCamera(engine::Vec3 deltaPosition) {
    if (engine::VirtualCamera* camera = virtualCamera.Get()) camera->OnTargetObjectWarped(Owner(), deltaPosition);
}
