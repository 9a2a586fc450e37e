#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
}
class GiantPopItIsland;
class PlayerController;
class PortalHandler;
class PortalPopup;

// A portal to a giant pop-it island. It lives 30 seconds (also while its popup is open and during
// the trip). The player walking in is held and asked: the first portal of a player's life is a
// free trial (used up as the popup opens, even if declined), later ones cost a rewarded video.
// The trip moves the player and its camera to the island's starting point and starts the stage;
// when the stage closes the player comes back to where it stood.
class PortalController : public engine::Component {
public:
    ENGINE_COMPONENT(PortalController)
    static constexpr const char* PortalInteractedOnceKey = "portal_interacted";

    engine::Transient<engine::Event<>> OnPlayerEnter;
    engine::Transient<engine::Event<>> OnPlayerReturn;
    engine::Transient<engine::Event<>> OnLifeTimeEnd;
    std::string popupID = "portal";
    float lifeTime = 30;
    // Shrinks with the life left.
    engine::Ref<engine::SceneObject> lifeRing;

    void Initialize(GiantPopItIsland* giantPopItIsland);
    void Enter();
    void Return();
    void OnPopupClose();
    void OnPlayerDenied();

    bool IsTrial() const { return _isTrial; }
    bool IsEntered() const { return _portalEntered; }
    bool IsAsking() const { return _asking; }
    float LifeTimeLeft() const { return _lifeTimeLeft; }
    GiantPopItIsland* Island() const;
    // Its object is hidden and waits for the player to be let go before it goes back to the pool.
    void ReleaseWhenFree() { _releaseWhenFree = true; }
    // The tile it stands on, for the event stream.
    void SetTileId(int tileId) { _tileId = tileId; }
    int TileId() const { return _tileId; }
    // A "portal" record of the event stream: spawned, entered, returned or removed.
    void Record(const char* action) const;
    engine::Json Snapshot() const;

protected:
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void StopListeningToPopup();
    void ReleaseIfFree();

    engine::Transient<bool> _portalEntered;
    engine::Transient<bool> _asking;
    engine::Transient<bool> _lifeEnded;
    engine::Transient<bool> _releaseWhenFree;
    engine::Transient<engine::Ref<engine::SceneObject>> _playerObject;
    engine::Transient<engine::Ref<PortalHandler>> _portalHandler;
    engine::Transient<engine::Vec3> _previousPosition;
    engine::Transient<engine::Ref<GiantPopItIsland>> _giantPopItIsland;
    engine::Transient<engine::Ref<PlayerController>> _playerController;
    engine::Transient<engine::Ref<PortalPopup>> _popup;
    engine::Transient<float> _lifeTimeLeft;
    engine::Transient<int> _tileId;
    engine::Transient<bool> _isTrial;
    engine::Transient<engine::EventKey> _closeKey, _deniedKey, _islandKey;
};
