#pragma once
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "framework/core/CoreService.h"
#include "framework/core/services/IInputService.h"

namespace Strova {

// Makes the persistent "Event System" object when "inputConfig" asks for it.
class InputService : public CoreService, public virtual IInputService {
public:
    static constexpr const char* EventSystemName = "Event System";

    void Initialize() override;
    void Deinitialize() override;
    engine::SceneObject* EventSystem() const override { return _eventSystem.Get(); }

private:
    engine::Ref<engine::SceneObject> _eventSystem;
};

}  // namespace Strova
