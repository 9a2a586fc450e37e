#pragma once
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Transient.h"

// Relays the end of a placed object's appear animation (shops, storages, minigames) to those who
// wait for it: the storage and the world labels.
class IslandObject : public engine::Component {
public:
    ENGINE_COMPONENT(IslandObject)
    IslandObject() = default;

    engine::Event<> OnEndAnimation;
    // The appear animation; its end calls EndAnimation.
    engine::Ref<engine::ClipPlayer> appearAnimation;

    void EndAnimation() { OnEndAnimation.Raise(); }

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    engine::Transient<engine::EventKey> _endKey;
    engine::Transient<bool> _listening = false;
};
