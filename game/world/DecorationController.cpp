/*
 * Hides the first child on wake and registers the decoration with the scene's world; Activate
 * later shows that same child. A decoration without children is accepted and simply has nothing to
 * show.
 */
#include "game/world/DecorationController.h"

#include "engine/Console.h"
#include "engine/Scenes.h"
#include "game/world/World.h"

namespace {

engine::SceneObject* FirstChild(const engine::SceneObject& object) {
    const engine::Transform& t = object.GetTransform();
    return t.ChildCount() > 0 ? &t.GetChild(0).Owner() : nullptr;
}

}  // namespace

// Hiding comes before registering, so it cannot undo an Activate call made during registration.
void DecorationController::OnWake() {
    _world = engine::Scenes::Current().FindObjectOfType<World>();
    if (engine::SceneObject* shown = FirstChild(Owner())) shown->SetActive(false);
    if (World* world = _world.Get())
        world->RegisterDecoration(*this);
    else
        engine::Console::Error("A decoration found no world to register with", &Owner());
}

void DecorationController::Activate() {
    if (engine::SceneObject* shown = FirstChild(Owner())) shown->SetActive(true);
}
