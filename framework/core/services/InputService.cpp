/*
 * Creates the shared event system object if the configuration asks for it and an engine is
 * running, and destroys it on deinitialisation.
 */
#include "framework/core/services/InputService.h"

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/HostServicesConfig.h"
#include "framework/core/services/EventSystem.h"

namespace Strova {

void InputService::Initialize() {
    auto config = Core::Config();
    auto node = config ? config->GetDeserializedPropertyTree<InputConfig>(InputConfig::Key) : std::make_shared<InputConfig>();
    if (node->createEventSystem && engine::Engine::HasCurrent()) {
        engine::Scenes& scenes = engine::Engine::Current().GetScenes();
        engine::SceneObject& object = scenes.Create(EventSystemName);
        // Keeps the object through scene loads, which would otherwise destroy it with its scene.
        scenes.PersistAcrossLoads(object);
        object.AddComponent<Strova::EventSystem>();
        _eventSystem = &object;
    }
    // Set even when no object was made, so an initialised service may still return null from
    // EventSystem().
    SetIsInitialized(true);
}

void InputService::Deinitialize() {
    // The object or the engine may already be gone, and Destroy needs both.
    if (engine::SceneObject* object = _eventSystem.Get(); object && engine::Engine::HasCurrent())
        engine::Engine::Current().GetScenes().Destroy(*object);
    _eventSystem = nullptr;
    SetIsInitialized(false);
}

}  // namespace Strova
