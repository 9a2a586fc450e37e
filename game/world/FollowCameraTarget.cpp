#include "game/world/FollowCameraTarget.h"

#include "engine/Scenes.h"
#include "engine/VirtualCamera.h"

void FollowCameraTarget::OnLateFrame() {
    engine::VirtualCamera* camera = GetComponent<engine::VirtualCamera>();
    if (!camera || camera->follow) return;
    engine::SceneObject* target = engine::Scenes::Current().FindWithTag(targetTag);
    if (!target) return;
    camera->follow = target;
    // Start at the target instead of sliding over from wherever the camera was.
    GetTransform().SetPosition(target->GetTransform().Position() + camera->followOffset);
}
