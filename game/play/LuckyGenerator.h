#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace GameEvents {
class PlayerExitTile;
}
class PortalGenerator;
class SimpleDimpleGenerator;

// After the tutorial, each plain tile the player walks off may get a portal or else a bonus
// pickup, never both.
class LuckyGenerator : public engine::Component {
public:
    ENGINE_COMPONENT(LuckyGenerator)

    engine::Ref<PortalGenerator> portalGenerator;
    engine::Ref<SimpleDimpleGenerator> simpleDimpleGenerator;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnPlayerExitTile(const GameEvents::PlayerExitTile& event);

    engine::Transient<engine::EventKey> _exitKey;
};
