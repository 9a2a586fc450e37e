/*
 * Scales the turn by frame time, so its speed doesn't depend on frame rate.
 */
#include "game/play/RotateX.h"

#include "engine/Clock.h"
#include "engine/Transform.h"

void RotateX::OnFrame() {
    GetTransform().Rotate(engine::Vec3::Up(), rotateSpeed * static_cast<float>(engine::Time::DeltaTime()));
}
