#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class World;

// A decoration placed in the world scene; its first child, the visible decoration, stays hidden
// until the tile of its cell is unlocked.
class DecorationController : public engine::Component {
public:
    ENGINE_COMPONENT(DecorationController)

    void Activate();

protected:
    void OnWake() override;

private:
    engine::Ref<World> _world;
};
