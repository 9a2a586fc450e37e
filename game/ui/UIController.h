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
#include "game/data/ISaveLoadData.h"
#include "game/data/ResourceAmounts.h"

namespace engine {
class Camera;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine
class ResourcesUIController;

// The HUD: coin, land and resource counters. Gains fly as icons from their place in the world
// to their counter along a curve; coins and resources are credited when the icon arrives. What is
// still flying is saved with the totals, and lands at once when the app pauses or quits.
class UIController : public engine::Component, public ISaveLoadData {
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
    // Coins and resources carried by the icons in flight.
    struct Credits {
        int coins = 0;
        ResourceAmounts resources;
    };
    const Credits& CreditsInFlight() const { return _inFlight; }

    // The saved totals include what is in flight; nothing of the HUD's own is stored.
    void LoadData() override {}
    void SaveData() override {}
    void DeleteData() override {}
    // The app may be killed in the background: what is still flying lands before the save.
    void FinishPendingWork(SaveMoment moment) override;

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    engine::SceneObject* SpawnIcon(const engine::Ref<engine::SceneObject>& prefab);
    // Counts the gain as in flight until `land` credits it.
    std::function<void()> InFlight(int coins, const std::string& resourceId, int amount, std::function<void()> land);

    engine::Transient<engine::Ref<engine::Camera>> _camera;
    engine::Transient<std::vector<engine::Tween>> _flights;
    engine::Transient<engine::EventKey> _resourceChangedKey;
    engine::Transient<engine::EventKey> _savingKey;
    engine::Transient<bool> _subscribed = false;
    engine::Transient<Credits> _inFlight;
};
