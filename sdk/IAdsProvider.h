#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace Talvane::HyperCasual {

// What the ad mechanisms see of a mediation service. A provider keeps one ad per format loaded
// ahead and reports through the events; before its SDK has started every question answers false
// and every request is ignored. Main thread.
class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    engine::Event<> AdFailEvent;   // an interstitial failed while being shown
    engine::Event<> EndOfAdEvent;  // a shown interstitial was closed
    engine::Event<> InterstitialCachedSuccessfulEvent;
    engine::Event<> InterstitialCachedFailEvent;
    engine::Event<const std::string&> InterstitialDisplayEvent;  // placement
    engine::Event<> InterstitialClickedEvent;
    engine::Event<> GetInterstitialRequestEvent;
    engine::Event<> VideoCachedSuccessfulEvent;
    engine::Event<> VideoCachedFailEvent;
    engine::Event<const std::string&> VideoDisplayEvent;  // placement
    engine::Event<> VideoSuccessEvent;
    engine::Event<const std::string&> VideoFailEvent;  // placement
    engine::Event<> VideoCaneceledEvent;
    engine::Event<> VideoClickEvent;
    engine::Event<> GetVideoRequestEvent;
    engine::Event<> BannerShowEvent;
    engine::Event<> BannerHideEvent;
    engine::Event<> BannerIsNotShownEvent;
    engine::Event<const std::string&> ClickOnBannerEvent;  // network

    virtual void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) = 0;
    // Recorded before Initialize.
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void StartCachingInterstitial() = 0;
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual void ShowAdWithLocation(const std::string& placement) = 0;
    virtual bool IsVideoAvailable(const std::string& placement) = 0;
    virtual bool IsVideoShowed() = 0;
    virtual void ShowVideo(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

// A provider as the mechanisms keep it: gone once the object that owns it is.
struct AdsProviderRef {
    IAdsProvider* provider = nullptr;
    engine::Ref<engine::Component> owner;
    IAdsProvider* Get() const { return owner.Get() ? provider : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
};

}  // namespace Talvane::HyperCasual
