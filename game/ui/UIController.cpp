/*
 * Shows the player's totals and turns gains into icon flights. AddCoin and AddResource pass their
 * credit through InFlight, which counts the gain in _inFlight at once and returns a callback that
 * takes it out again and credits GameData. UIAnimation hangs that callback on the end of the
 * tween, or runs it directly when the icon cannot fly. The handlers added in OnWake bring changed
 * totals to the counters and add _inFlight to a record being saved, so a save in mid-flight loses
 * nothing.
 */
#include "game/ui/UIController.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/Saturating.h"
#include "game/tl/ObjectPool.h"
#include "game/ui/AudioController.h"
#include "game/ui/ResourcesUIController.h"
#include "game/ui/StringFormatter.h"

using Orvane::TL::ObjectPool;


void UIController::OnWake() {
    _camera = engine::Camera::Main();
    GameData& data = GameData::Instance();
    // Written once by hand, since the subscriptions below only bring later changes.
    UpdateCoin(data.CoinCount());
    UpdateLand(data.LandCount());
    data.OnCoinChanged.Add(this, &UIController::UpdateCoin);
    data.OnLandChanged.Add(this, &UIController::UpdateLand);
    engine::Ref<ResourcesUIController> resources = resourcesUIController;
    _resourceChangedKey = data.OnResourceChanged.Add([resources](const std::string& id, int count) {
        if (ResourcesUIController* r = resources.Get()) r->UpdateResource(id, count);
    });
    _savingKey = data.OnSavingRecord.Add([self = engine::Ref<UIController>(this)](ResourcesCollected& record) {
        UIController* ui = self.Get();
        if (!ui) return;
        // Only the record is raised, not the live total: with 100 coins owned and 25 flying, 125
        // are saved, and the 25 still reach GameData when the icon lands.
        record.coins = SaturatingAdd(record.coins, ui->_inFlight->coins);
        for (const auto& [kind, amount] : ui->_inFlight->resources)
            if (amount != 0) record.resources[kind] = SaturatingAdd(record.resources.Get(kind), amount);
    });
    _subscribed = true;
    GameSaver::Register(*this, GameSaver::Order::Credits);
    for (const auto* prefab : {&landObj, &coinObj, &resourceObj})
        if (const engine::SceneObject* p = prefab->Get()) ObjectPool::CreatePool(*p, IconPoolSize, &Owner());
    // Runs after the resource subscription, because Initialize adds 0 of each resource and an
    // update raised by that has to reach the entries.
    if (ResourcesUIController* resources = resourcesUIController.Get()) resources->Initialize();
}

void UIController::OnDestroy() {
    GameSaver::Unregister(*this);
    // Without a finished OnWake there are no handlers or keys to remove.
    if (!_subscribed) return;
    // The totals outlive the HUD.
    if (GameData* data = GameData::Existing()) {
        data->OnCoinChanged.Remove(this, &UIController::UpdateCoin);
        data->OnLandChanged.Remove(this, &UIController::UpdateLand);
        data->OnResourceChanged.Remove(_resourceChangedKey);
        data->OnSavingRecord.Remove(_savingKey);
    }
    _subscribed = false;
}

void UIController::UpdateCoin(int count) {
    if (engine::Text* text = tmpCoins.Get()) text->text = StringFormatter::IntToK(count);
}

void UIController::UpdateLand(int count) {
    if (engine::Text* text = tmpLands.Get()) text->text = std::to_string(count);
}

engine::SceneObject* UIController::SpawnIcon(const engine::Ref<engine::SceneObject>& prefab) {
    const engine::SceneObject* p = prefab.Get();
    if (!p) return nullptr;
    // The position is provisional: UIAnimation places the icon at the start of its path.
    return &ObjectPool::Spawn(*p, GetTransform().Position(), engine::Quat::Identity(), &Owner());
}

// The returned function must run exactly once, as a second call would subtract and credit the gain
// again. For 25 coins, _inFlight goes from 0 to 25 here and back to 0 on landing, just before the
// 25 are credited.
std::function<void()> UIController::InFlight(int coins, const std::string& resourceId, int amount,
                                             std::function<void()> land) {
    _inFlight->coins = SaturatingAdd(_inFlight->coins, coins);
    // Coin gains pass an amount of 0 and must not create a resource entry.
    if (amount != 0) _inFlight->resources[resourceId] = SaturatingAdd(_inFlight->resources.Get(resourceId), amount);
    return [self = engine::Ref<UIController>(this), coins, resourceId, amount, land = std::move(land)] {
        if (UIController* ui = self.Get()) {
            ui->_inFlight->coins = SaturatingAdd(ui->_inFlight->coins, -coins);
            if (amount != 0)
                ui->_inFlight->resources[resourceId] = SaturatingAdd(ui->_inFlight->resources.Get(resourceId), -amount);
        }
        // Runs even when the HUD is gone, so the gain is still credited. It comes after the
        // subtraction: a save triggered by the credit would otherwise count the gain both in the
        // total and in flight.
        land();
    };
}

void UIController::AddCoin(engine::Vec3 position, int coinCount) {
    auto credit = [coinCount] { GameData::Instance().AddCoin(coinCount); };
    engine::SceneObject* icon = SpawnIcon(coinObj);
    if (!icon) {
        engine::Console::Error("UIController has no coin icon; the coins are added at once", &Owner());
        // Credited directly, without InFlight, because nothing will land to take the gain out
        // again.
        credit();
        return;
    }
    UIAnimation(position, coinTargetRect.Get(), *icon, InFlight(coinCount, {}, 0, credit));
}

void UIController::AddLand(engine::Vec3 position, int /*landCount*/) {
    // The land is already credited before the icon starts, so the flight gets an empty callback
    // and is not counted in _inFlight.
    GameData::Instance().AddLand(1);
    if (engine::SceneObject* icon = SpawnIcon(landObj)) UIAnimation(position, landTargetRect.Get(), *icon, {});
}

void UIController::AddResource(const std::string& resourceId, int amount, engine::Vec3 position) {
    if (amount <= 0) {
        GameData::Instance().AddResource(resourceId, amount);
        return;
    }
    // Must come before the flight is aimed: for a hidden entry GetResourceIconRectTransform gives
    // the list instead of the entry's icon.
    if (ResourcesUIController* resources = resourcesUIController.Get()) resources->Activate(resourceId);
    UIAnimationResource(resourceId, position, InFlight(0, resourceId, amount, [resourceId, amount] {
                            GameData::Instance().AddResource(resourceId, amount);
                        }));
}

void UIController::UIAnimationResource(const std::string& resourceId, engine::Vec3 position,
                                       std::function<void()> callback) {
    auto* database = DatabaseCenter::Get<ResourcesDatabase>();
    const SOResources* resource = database ? database->GetResources(resourceId) : nullptr;
    engine::SceneObject* icon = resource ? SpawnIcon(resourceObj) : nullptr;
    if (!icon) {
        // Nothing to fly with: the gain must not be lost.
        if (callback) callback();
        return;
    }
    auto* image = icon->GetComponent<engine::Image>();
    if (!image) image = icon->GetComponentInChildren<engine::Image>(true);
    if (image) image->spriteId = resource->sprite;
    if (resource->type == ResourcesType::NonPopIt) {
        // Wraps the credit instead of playing now, so the sound comes when the icon lands, after
        // the gain is added.
        callback = [callback = std::move(callback)] {
            if (callback) callback();
            AudioController::Instance().Play(SoundType::UIResourcesGet);
        };
    }
    ResourcesUIController* resources = resourcesUIController.Get();
    engine::RectTransform* target = resources ? resources->GetResourceIconRectTransform(resourceId) : nullptr;
    UIAnimation(position, target, *icon, std::move(callback));
}

void UIController::UIAnimation(engine::Vec3 position, engine::RectTransform* target, engine::SceneObject& icon,
                               std::function<void()> callback) {
    engine::Camera* camera = _camera->Get();
    if (!camera) camera = engine::Camera::Main();
    engine::Vec2 screen = engine::Engine::Current().ScreenSize();
    // Mid-screen is the start when there is no camera. Without a target the end equals the start,
    // yet the tween still runs and its credit is still made.
    engine::Vec2 start = screen * 0.5f;
    if (camera) {
        engine::Vec3 p = camera->WorldToScreenPoint(position);
        start = {p.x, p.y};
    }
    engine::Vec2 end = target ? target->ScreenPosition() : start;
    engine::Random& random = engine::Random::Current();
    // The bend lies a third of the way along, shifted at random by up to resourcesAnimDeviation
    // pixels. From (0, 0) to (300, 90) it is (100, 30) before the shift.
    engine::Vec2 mid = start + (end - start) / 3.0f + random.InsideUnitCircle() * resourcesAnimDeviation;
    // A duration of 0.7 with a deviation of 0.2 gives 0.5 to 0.9 seconds. A deviation larger than
    // the duration can go below 0, which the max in the Path call cuts off.
    float duration = resourcesAnimDuration + random.Range(-resourcesAnimDurationDeviation, resourcesAnimDurationDeviation);

    auto* rect = icon.GetComponent<engine::RectTransform>();
    engine::Ref<engine::SceneObject> iconRef(icon);
    // The credit does not depend on the icon: if the object was destroyed meanwhile, only the
    // recycling is skipped.
    auto land = [iconRef, callback = std::move(callback)] {
        if (callback) callback();
        if (engine::SceneObject* o = iconRef.Get()) ObjectPool::Recycle(*o);
    };
    if (!rect) {
        engine::Console::Error("A HUD icon without a rect cannot fly; its gain is added at once", &icon);
        land();
        return;
    }
    rect->SetScreenPosition(start);
    engine::Tween flight = engine::Tweens::Path(*rect, {start, mid, end}, std::max(duration, 0.0f), PathSamplesPerSegment)
                               .SetEase(resourcesAnimEase)
                               .OnComplete(std::move(land));
    // Ended tweens are dropped only when a new flight starts, so the list may hold some in
    // between; that is why FlyingCount tests IsActive instead of taking the size.
    std::erase_if(*_flights, [](const engine::Tween& t) { return !t.IsActive(); });
    _flights->push_back(flight);
}

int UIController::FlyingCount() const {
    return static_cast<int>(std::count_if(_flights->begin(), _flights->end(), [](const engine::Tween& t) { return t.IsActive(); }));
}

void UIController::CompleteFlights() {
    // Completing a flight runs its credit, and a listener may start a new flight that pushes to
    // _flights. Swapping the list out first keeps this loop valid; such a new flight stays in the
    // member list and is not completed here.
    std::vector<engine::Tween> flights;
    flights.swap(_flights);
    for (engine::Tween& flight : flights) flight.Complete();
}

void UIController::FinishPendingWork(SaveMoment moment) {
    // During play the icons fly on: the saved totals count what they carry.
    if (moment == SaveMoment::Pause || moment == SaveMoment::Quit) CompleteFlights();
}
