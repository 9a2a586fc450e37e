#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "engine/Transient.h"

namespace engine {
class Camera;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine
class ResourcesUIController;

// The HUD: coin, land and resource counters. Gains fly as icons from their place in the world
// to their counter along a curve; coins and resources are credited when the icon arrives.
class UIController : public engine::Component {
public:
    ENGINE_COMPONENT(UIController)
    static constexpr int IconPoolSize = 50;
    static constexpr int PathSamplesPerSegment = 10;

    UIController() = default;

    engine::Ease resourcesAnimEase = engine::Ease::InQuad;
    float resourcesAnimDeviation = 0;          // screen pixels
    float resourcesAnimDuration = 0.7f;        // seconds
    float resourcesAnimDurationDeviation = 0;  // seconds
    engine::Ref<ResourcesUIController> resourcesUIController;
    engine::Ref<engine::SceneObject> coinObj;  // icon templates
    engine::Ref<engine::SceneObject> landObj;
    engine::Ref<engine::SceneObject> resourceObj;
    engine::Ref<engine::RectTransform> coinTargetRect;
    engine::Ref<engine::RectTransform> landTargetRect;
    engine::Ref<engine::Text> tmpCoins;
    engine::Ref<engine::Text> tmpLands;

    void UpdateCoin(int count);
    void UpdateLand(int count);
    // Flies a coin icon from the world position; the coins are added when it arrives.
    void AddCoin(engine::Vec3 position, int coinCount);
    // Adds one land at once (landCount is not used) and flies a land icon.
    void AddLand(engine::Vec3 position, int landCount);
    // A gain flies to the resource's entry and is added on arrival; 0 or less is added at once.
    void AddResource(const std::string& resourceId, int amount, engine::Vec3 position);
    void UIAnimationResource(const std::string& resourceId, engine::Vec3 position, std::function<void()> callback);
    void UIAnimation(engine::Vec3 position, engine::RectTransform* target, engine::SceneObject& icon,
                     std::function<void()> callback);

    // Icons on their way (their credit still pending).
    int FlyingCount() const;
    // Lands every flying icon at once, crediting what it carries.
    void CompleteFlights();

protected:
    void OnWake() override;
    void OnDestroy() override;
    // The app may be killed in the background: what is still flying is credited and saved.
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    engine::SceneObject* SpawnIcon(const engine::Ref<engine::SceneObject>& prefab);
    void CreditFlightsAndSave();

    engine::Transient<engine::Ref<engine::Camera>> _camera;
    engine::Transient<std::vector<engine::Tween>> _flights;
    engine::Transient<engine::EventKey> _resourceChangedKey;
    engine::Transient<bool> _subscribed = false;
};
