#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Task.h"
#include "engine/Transient.h"
#include "framework/privacy/ConsentType.h"
#include "sdk/AnalyticsParameters.h"
#include "sdk/IAdsProvider.h"

namespace Strova::Native {
class IFirebaseCrashlyticsService;
class IFirebaseMessagingService;
}  // namespace Strova::Native
namespace Strova::Privacy {
class IConsentService;
}

namespace Talvane::HyperCasual {

class AnalyticsTracker;
class AppsFlyerProvider;
class BannerMechanism;
class DeviceRegionMechanism;
class HuaweiAdsService;
class InterstitialMechanism;
class RewardedMechanism;
class WhitelistMechanism;

// The SDK's single entry point, on one persistent object "QVSDK" made by the first StartQVSDK
// (or Instance). It loads the local configuration and brings the services up in the order the
// consent decisions allow: analytics consent, crash collection and remote configuration,
// attribution, the Facebook SDK, and the ads start-up, which waits for the attribution outcome
// (and, when configured, for the remote configuration and a deep link) and then creates the
// mediation provider and hands it to the interstitial, rewarded and banner mechanisms. Before
// that only house ads can be shown. Game code uses the static operations and events only. After the object is destroyed every
// operation does nothing. Main thread.
class QVSDK : public engine::Component {
public:
    ENGINE_COMPONENT(QVSDK)
    static constexpr const char* ObjectName = "QVSDK";
    static constexpr const char* FirstSessionKey = "QVSDK_FIRST_SESSION";
    static constexpr const char* NoAdsKey = "QVSDK_NO_ADS";
    static constexpr double DefaultDeepLinkWaitSeconds = 6;

    // ---- static operations

    static QVSDK* Instance();
    static bool InitializationComplete();
    static void StartQVSDK();
    static std::string GetLocalParameter(const std::string& key);
    // The remote value when it is not empty, else the local one.
    static std::string GetParameter(const std::string& key);
    static void DisableAds(bool pernament);
    static bool IsInterstitialReady(const std::string& placement);
    static bool IsRewardedReady(const std::string& placement);
    static bool IsRewardedShowed();
    static void ShowInterstitial(const std::string& placement);
    static void ShowRewarded(const std::string& placement);
    static void ShowBanner();
    static void HideBanner();
    static void StartCachingInterstitial();
    static std::string GetAppId();
    static void SetReviewMode(bool reviewMode);
    static std::string GetDeviceRegion();
    // Asks for the privacy policy and analytics together; completes when the view returns.
    static engine::Task<void> ShowConsent();
    static void RegisterNotification();
    static void SendEvent(const std::string& name);
    static void SendEvent(const std::string& name, const AnalyticsParameters& parameters);
    static void SetProperty(const std::string& name, const std::string& value);
    static void TrackNoRewardedVideo(const std::string& placement);
    static void CrashlyticsSetCustomKey(const std::string& key, const std::string& value);
    static void CrashlyticsSetCustomKey(const std::string& key, int32_t value);
    static void CrashlyticsSetCustomKey(const std::string& key, float value);
    static void CrashlyticsSetCustomKey(const std::string& key, bool value);
    static void CrashlyticsLogMessage(const std::string& message);
    static void CrashlyticsSetUserId(const std::string& identifier);
    static void CrashlyticsLogException(const std::exception& exception);
    static void SetCrashlyticsCollectionEnabled(bool enabled);
    static void ShowWifiSettings();
    static std::shared_ptr<Strova::Native::IFirebaseMessagingService> FirebaseMessaging();
    static std::shared_ptr<Strova::Native::IFirebaseCrashlyticsService> FirebaseCrashlytics();

    // ---- static events

    static engine::Event<>& VideoSuccessEvent();
    static engine::Event<>& VideoFailEvent();
    static engine::Event<>& VideoCancelEvent();
    static engine::Event<>& VideoDisplayEvent();
    static engine::Event<>& VideoClickEvent();
    static engine::Event<>& InterstitialCloseEvent();
    static engine::Event<>& InterstitialDisplayEvent();
    static engine::Event<>& InterstitialClickEvent();
    static engine::Event<>& InterstitialFailEvent();
    static engine::Event<>& InitializationStartEvent();
    static engine::Event<>& BannerDisplayEvent();
    static engine::Event<>& BackFromBackgroundEvent();
    static engine::Event<>& FbInitComplete();

    // A part of the "sdk" state-snapshot section added by a layer above (the game's pacing).
    static void AddSnapshotPart(const std::string& name, std::function<engine::Json()> part);
    // Back to a new process: no instance, nothing destroyed, no handlers (tests).
    static void Reset();

    // ---- state (read by the snapshot and tests)

    bool isPaused = false;
    std::optional<engine::Json> configuration;
    engine::Ref<AppsFlyerProvider> appsFlyer;
    std::shared_ptr<AnalyticsTracker> analyticsTracker;
    engine::Ref<WhitelistMechanism> whitelistMechanism;
    engine::Ref<DeviceRegionMechanism> deviceRegionMechanism;
    engine::Ref<InterstitialMechanism> interstitialMechanism;
    engine::Ref<RewardedMechanism> rewardedMechanism;
    engine::Ref<BannerMechanism> bannerMechanism;
    bool isFirstSession = false;
    bool noAds = false;
    bool adsInitialized = false;
    bool fConsent = false;
    bool isFbCcpaSet = false;
    bool reviewPopupShowed = false;
    bool isFbInitStarted = false;
    IAdsProvider* AdsProvider() const { return _adsProvider->Get(); }
    // The provider InitAds chose ("IronSourceProvider", "MoPubProvider", "HuaweiAdsService") and the
    // mediation sent to attribution; empty before.
    std::string providerKind;
    std::string mediation;

protected:
    void OnAppPause(bool paused) override;
    void OnDestroy() override;

private:
    void Start();
    void LoadConfiguration();
    void SubscribeToConsent();
    void UnsubscribeFromConsent();
    void OnConsentStatusChanged(Strova::Privacy::ConsentType type, Strova::Privacy::ConsentStatus status);
    void CheckAndInitProviders();
    void ApplyAnalyticsConsent(Strova::Privacy::ConsentStatus status);
    void InitRemoteConfig();
    void StartRemoteConfig();
    void InitAppsFlyer();
    void WaitForFetchConfig();
    bool WaitsForRemoteConfig() const;
    bool ShouldWaitBeforeIS(double& seconds) const;
    void InitAds();
    void CreateAdsProvider(const std::string& adsMediation, std::vector<std::string>& ids);
    void SetAdEvents();
    void InitFacebook();
    void OnFbInitComplete();
    engine::SceneObject& CreateChild(const char* name);
    bool ConfigFlag(const char* key) const;  // exactly "TRUE"
    static engine::Routine DelayedRemoteConfig(engine::Ref<QVSDK> self, double seconds);
    static engine::Routine WaitBeforeInitAdsProvider(engine::Ref<QVSDK> self);
    static engine::Json Snapshot();
    static engine::Json AdsSnapshot();
    static std::shared_ptr<Strova::Privacy::IConsentService> Consent();

    engine::Transient<std::weak_ptr<Strova::Privacy::IConsentService>> _consentSubscribed;
    engine::Transient<engine::EventKey> _consentKey, _coreSucceededKey, _coreDeinitKey, _fetchWaitSuccessKey,
        _fetchWaitFailKey, _conversionKey, _backgroundFetchKey, _initializedFetchKey;
    engine::Transient<AdsProviderRef> _adsProvider;
    engine::Transient<std::shared_ptr<HuaweiAdsService>> _huawei;
    bool _waitingForFetch = false;
    bool _noConsentReported = false;
};

}  // namespace Talvane::HyperCasual
