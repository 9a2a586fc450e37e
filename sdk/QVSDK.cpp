/*
 * Runs the SDK facade for a game: static calls create or reach one persistent QVSDK component,
 * whose children do the work for ads, attribution, remote configuration and consent. Start builds
 * the children and then calls CheckAndInitProviders, which runs again after each consent change
 * and once Facebook is ready, starting whatever has become possible. Ads come last: they need an
 * analytics answer, the AppsFlyer provider, in some configurations a remote fetch, and conversion
 * data, before InitAds picks a network and hands it to the banner, interstitial and rewarded
 * mechanisms. Process-wide state sits in Statics, and once the component is destroyed the facade
 * stays off until Reset.
 */
#include "sdk/QVSDK.h"

#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "framework/core/Core.h"
#include "framework/core/utility/TextUtility.h"
#include "framework/native/AndroidConfiguration.h"
#include "framework/native/IFirebaseCrashlyticsService.h"
#include "framework/native/IFirebaseMessagingService.h"
#include "framework/privacy/IConsentService.h"
#include "platform/AdNetwork.h"
#include "platform/AdScreen.h"
#include "platform/AttributionSdk.h"
#include "platform/CurrentActivity.h"
#include "platform/FacebookSdk.h"
#include "platform/NativeBridge.h"
#include "sdk/AdImpressionTracker.h"
#include "sdk/AnalyticsTracker.h"
#include "sdk/AndroidUtils.h"
#include "sdk/AppsFlyerProvider.h"
#include "sdk/BannerMechanism.h"
#include "sdk/ConversionReporter.h"
#include "sdk/DeviceRegionMechanism.h"
#include "sdk/FirebaseBinding.h"
#include "sdk/FirebaseManager.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/HuaweiAdsService.h"
#include "sdk/InterstitialMechanism.h"
#include "sdk/IronSourceProvider.h"
#include "sdk/MoPubProvider.h"
#include "sdk/RewardedMechanism.h"
#include "sdk/WhitelistMechanism.h"

namespace Talvane::HyperCasual {

using Strova::Privacy::ConsentStatus;
using Strova::Privacy::ConsentType;
using Strova::Utility::TextUtility;

namespace {

// State that outlives any one component. wasDestroyed is kept apart from an empty instance: empty
// alone means "not started yet" and lets Instance create the component, while wasDestroyed forbids
// creating it again during shutdown.
struct Statics {
    bool wasDestroyed = false;
    engine::Ref<QVSDK> instance;
    bool initializationComplete = false;
    std::vector<std::pair<std::string, std::function<engine::Json()>>> snapshotParts;
};
// The function-local static is built on first use, so a call made during another file's static
// initialisation still finds constructed state.
Statics& S() {
    static Statics statics;
    return statics;
}

// Each expansion owns its own function-local static event, so subscribers can attach before the
// component exists, and their handlers stay attached until they are removed or Reset clears them.
#define QVSDK_EVENT(Name)               \
    engine::Event<>& QVSDK::Name() {    \
        static engine::Event<> event;   \
        return event;                   \
    }

}  // namespace

// These are relays. The mechanisms raise their own events, and the handlers added in SetAdEvents
// and CheckAndInitProviders pass them on here, so game code need not know which provider is in
// use.
QVSDK_EVENT(VideoSuccessEvent)
QVSDK_EVENT(VideoFailEvent)
QVSDK_EVENT(VideoCancelEvent)
QVSDK_EVENT(VideoDisplayEvent)
QVSDK_EVENT(VideoClickEvent)
QVSDK_EVENT(InterstitialCloseEvent)
QVSDK_EVENT(InterstitialDisplayEvent)
QVSDK_EVENT(InterstitialClickEvent)
QVSDK_EVENT(InterstitialFailEvent)
QVSDK_EVENT(InitializationStartEvent)
QVSDK_EVENT(BannerDisplayEvent)
QVSDK_EVENT(BackFromBackgroundEvent)
QVSDK_EVENT(FbInitComplete)
#undef QVSDK_EVENT

void QVSDK::Reset() {
    // Returns the facade to its state before the first launch. Clearing wasDestroyed is what lets
    // Instance create a component again; without it, everything after one destruction would keep
    // returning null or empty.
    Statics& s = S();
    s.wasDestroyed = false;
    s.instance = {};
    s.initializationComplete = false;
    s.snapshotParts.clear();
    // An event added to the list of QVSDK_EVENT lines must be added here too, or its handlers
    // survive the reset and may hold dead captures.
    for (engine::Event<>* e :
         {&VideoSuccessEvent(), &VideoFailEvent(), &VideoCancelEvent(), &VideoDisplayEvent(), &VideoClickEvent(),
          &InterstitialCloseEvent(), &InterstitialDisplayEvent(), &InterstitialClickEvent(), &InterstitialFailEvent(),
          &InitializationStartEvent(), &BannerDisplayEvent(), &BackFromBackgroundEvent(), &FbInitComplete()})
        e->Clear();
    FirebaseRemoteConfig::Reset();
    FirebaseManager::Reset();
    AppsFlyerProvider::Reset();
    ConversionReporter::SetCurrent(nullptr);
    WhitelistMechanism::SetInstance(nullptr);
}

// Registers a named extra section for Snapshot. Adding a name twice replaces the function and
// keeps its place, so a restarted component doesn't leave a stale duplicate behind.
void QVSDK::AddSnapshotPart(const std::string& name, std::function<engine::Json()> part) {
    for (auto& [existing, provider] : S().snapshotParts)
        if (existing == name) {
            provider = std::move(part);
            return;
        }
    S().snapshotParts.emplace_back(name, std::move(part));
}

// Looked up anew on each call instead of being cached, because the core can be deinitialised and
// initialised again while this component lives. Callers must handle null.
std::shared_ptr<Strova::Privacy::IConsentService> QVSDK::Consent() {
    return Strova::Core::GetService<Strova::Privacy::IConsentService>();
}

// ---- start-up

QVSDK* QVSDK::Instance() {
    // After destruction this returns null and creates nothing, so a late call from another
    // object's teardown can't bring the SDK back. The facade methods that use Instance therefore
    // test its result.
    if (S().wasDestroyed) return nullptr;
    if (!S().instance.Get()) StartQVSDK();
    return S().instance.Get();
}

// True from the moment InitAds passes its guards, or the editor branch is taken. It says that the
// ad start was reached, not that an ad is loaded.
bool QVSDK::InitializationComplete() { return !S().wasDestroyed && S().initializationComplete; }

// Does nothing without a current engine, after destruction, or when an instance already exists, so
// repeated calls are harmless.
void QVSDK::StartQVSDK() {
    if (S().wasDestroyed || !engine::Engine::HasCurrent() || S().instance.Get()) return;
    engine::Scenes& scenes = engine::Engine::Current().GetScenes();
    engine::SceneObject& object = scenes.Create(ObjectName);
    QVSDK& sdk = object.AddComponent<QVSDK>();
    // The instance must be set before Start runs: Start reads its settings through
    // GetLocalParameter, which goes through this reference and would return empty strings
    // otherwise.
    S().instance = engine::Ref<QVSDK>(&sdk);
    scenes.PersistAcrossLoads(object);
    sdk.Start();
}

// Children are created under this component's own object, which StartQVSDK has marked to persist
// across scene loads.
engine::SceneObject& QVSDK::CreateChild(const char* name) {
    return engine::Engine::Current().GetScenes().Create(name, &Owner());
}

void QVSDK::LoadConfiguration() { configuration = Strova::Native::AndroidConfiguration::Load(); }

// The match is exact and case-sensitive: "TRUE" is on, while "true", "1" and a missing key are
// off. The two flags read in Start are upper-cased first, so they accept any case.
bool QVSDK::ConfigFlag(const char* key) const { return GetLocalParameter(key) == "TRUE"; }

// The order matters. Configuration comes first because nearly every later step reads it; the
// mechanisms and the tracker must exist before CheckAndInitProviders, which can lead to
// SetAdEvents connecting them.
void QVSDK::Start() {
    LoadConfiguration();

    // Until the analytics consent is known the native side collects nothing.
    auto consent = Consent();
    if (!consent || consent->GetConsentStatus(ConsentType::Analytics) == ConsentStatus::Unknown) {
        FirebaseBinding::SetConsent(false);
        SetCrashlyticsCollectionEnabled(false);
    }

    bool midCore = TextUtility::ToUpper(GetLocalParameter("QV_MidCore")) == "TRUE";
    // The reporter is active by default: a missing key gives an empty string, which differs from
    // "TRUE". Only an explicit "TRUE", in any case, turns it off.
    bool reporterActive = TextUtility::ToUpper(GetLocalParameter("QV_USE_AF_SKADNETWORK")) != "TRUE";
    if (midCore) ConversionReporter::SetCurrent(std::make_unique<MidCoreConversionReporter>(reporterActive));
    else ConversionReporter::SetCurrent(std::make_unique<ConversionReporter>(reporterActive));

    // The interstitial and rewarded mechanisms are made and initialised long before any network is
    // chosen. They receive their provider later, in InitAds, through SetAdsProvider.
    InterstitialMechanism& interstitial = CreateChild(InterstitialMechanism::ObjectName).AddComponent<InterstitialMechanism>();
    interstitialMechanism = engine::Ref<InterstitialMechanism>(&interstitial);
    interstitial.Initialize();
    RewardedMechanism& rewarded = CreateChild(RewardedMechanism::ObjectName).AddComponent<RewardedMechanism>();
    rewardedMechanism = engine::Ref<RewardedMechanism>(&rewarded);
    rewarded.Initialize();

    CreateChild(FirebaseManager::ObjectName).AddComponent<FirebaseManager>();
    FirebaseBinding::RequestAppInstanceId();

    engine::Preferences& prefs = engine::Preferences::Current();
    // The default of 1 makes a missing key mean a first session. The 0 written here makes the next
    // launch an ordinary one, even if this launch ends early; isFirstSession still holds for the
    // rest of this one.
    if (prefs.GetInt(FirstSessionKey, 1) == 1) {
        isFirstSession = true;
        prefs.SetInt(FirstSessionKey, 0);
    }
    // Picks up a permanent DisableAds from an earlier launch. The default of 0 leaves ads on.
    if (prefs.GetInt(NoAdsKey, 0) == 1) noAds = true;

    // Subscribing before CheckAndInitProviders means that an answer arriving from here on triggers
    // another run.
    SubscribeToConsent();

    whitelistMechanism = engine::Ref<WhitelistMechanism>(
        &CreateChild(WhitelistMechanism::ObjectName).AddComponent<WhitelistMechanism>());
    WhitelistMechanism::SetInstance(whitelistMechanism.Get());
    deviceRegionMechanism = engine::Ref<DeviceRegionMechanism>(
        &CreateChild(DeviceRegionMechanism::ObjectName).AddComponent<DeviceRegionMechanism>());

    // SetAdEvents copies this pointer into its handlers, so it must be set before the first
    // provider check. Handlers that copied a null tracker would go on skipping the statistics.
    analyticsTracker = std::make_shared<AnalyticsTracker>();

    engine::StateSnapshot::Register("sdk", &QVSDK::Snapshot);
    engine::StateSnapshot::Register("ads", &QVSDK::AdsSnapshot);

    // First pass, with whatever answers are stored from earlier launches. On a fresh install
    // analytics is typically still Unknown, so attribution and ads wait for
    // OnConsentStatusChanged.
    CheckAndInitProviders();

    *_coreSucceededKey = Strova::Core::InitializationSucceeded().Add(engine::Event<>::Handler([this] { SubscribeToConsent(); }));
    *_coreDeinitKey = Strova::Core::WillDeinitialize().Add(engine::Event<>::Handler([this] { UnsubscribeFromConsent(); }));
}

// Runs from Start and again whenever the core reports a successful initialisation, since the
// service may appear or be replaced at that point. The error about a missing service is reported
// once per component.
void QVSDK::SubscribeToConsent() {
    auto consent = Consent();
    if (!consent) {
        // Nobody can answer, so nothing that needs an answer starts in this launch.
        if (!_noConsentReported) {
            _noConsentReported = true;
            engine::Console::Error(
                "QVSDK: there is no consent service; analytics collection, attribution, personalised ads and crash "
                "collection stay off for this launch");
        }
        return;
    }
    // Dropping the old subscription first keeps one handler however often this runs; two would
    // make each consent change run the provider check twice.
    UnsubscribeFromConsent();
    *_consentKey = consent->ConsentStatusChanged().Add(this, &QVSDK::OnConsentStatusChanged);
    *_consentSubscribed = consent;
}

void QVSDK::UnsubscribeFromConsent() {
    // The subscription is remembered through a weak pointer, so the handler is removed from the
    // very service it was added to, even if Consent() now returns another. If that service is
    // gone, there is nothing to remove.
    if (auto consent = _consentSubscribed->lock()) consent->ConsentStatusChanged().Remove(*_consentKey);
    *_consentSubscribed = {};
}

// Removes the handlers that capture this component, as the events are static or owned by others
// and can outlive it. Several keys may never have been filled, such as the fetch-wait pair when
// ads did not wait, and Remove is called on them all the same.
void QVSDK::OnDestroy() {
    UnsubscribeFromConsent();
    Strova::Core::InitializationSucceeded().Remove(*_coreSucceededKey);
    Strova::Core::WillDeinitialize().Remove(*_coreDeinitKey);
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Remove(*_fetchWaitSuccessKey);
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Remove(*_fetchWaitFailKey);
    FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent().Remove(*_initializedFetchKey);
    BackFromBackgroundEvent().Remove(*_backgroundFetchKey);
    // The conversion handler captures a raw pointer to this component, so it has to go before the
    // component does.
    if (AppsFlyerProvider* provider = appsFlyer.Get()) provider->ReceivedConversionData->Remove(*_conversionKey);
    engine::StateSnapshot::Unregister("sdk");
    engine::StateSnapshot::Unregister("ads");
    // The facade is shut down when the registered instance dies, or when the reference is already
    // empty by now. Destroying some other QVSDK component while the registered one is alive leaves
    // the facade working.
    if (S().instance.Get() == this || !S().instance.Get()) S().wasDestroyed = true;
}

// The arguments are ignored: CheckAndInitProviders reads every status again, so one path serves a
// change of any consent type.
void QVSDK::OnConsentStatusChanged(ConsentType, ConsentStatus) { CheckAndInitProviders(); }

// Every step is guarded: a second run only does what the first could not.
void QVSDK::CheckAndInitProviders() {
    auto consent = Consent();
    // A missing service counts as Unknown, which is treated like a question not yet answered and
    // keeps attribution and ads from starting.
    auto status = [&consent](ConsentType type) {
        return consent ? consent->GetConsentStatus(type) : ConsentStatus::Unknown;
    };
    ConsentStatus analytics = status(ConsentType::Analytics);

    // Any answer will do here, Denied as well as Granted; only Unknown holds attribution back. It
    // comes before the ads block because that block requires appsFlyer, so both can start in the
    // same pass.
    if (analytics != ConsentStatus::Unknown && !appsFlyer.Get()) InitAppsFlyer();

    // The object's name in the scene serves as the "already created" mark, so later passes add
    // neither a second banner mechanism nor a second BannerShown handler.
    if (!engine::Engine::Current().GetScenes().FindByName(BannerMechanism::ObjectName, true)) {
        BannerMechanism& banner = CreateChild(BannerMechanism::ObjectName).AddComponent<BannerMechanism>();
        bannerMechanism = engine::Ref<BannerMechanism>(&banner);
        banner.BannerShown.Add(engine::Event<>::Handler([] { BannerDisplayEvent().Raise(); }));
    }

    // fConsent is set at the end of ApplyAnalyticsConsent, so this step runs for the first known
    // answer and is skipped in later passes.
    if (!fConsent && analytics != ConsentStatus::Unknown) ApplyAnalyticsConsent(analytics);

    if (!adsInitialized && appsFlyer.Get()) {
        // In the editor the ad start is declared complete at once and no provider is created, so
        // code using AdsProvider() must cope with null there.
        if (engine::Engine::Current().IsEditor()) {
            S().initializationComplete = true;
            adsInitialized = true;
            InitializationStartEvent().Raise();
        } else if (WaitsForRemoteConfig()) {
            // Several passes can arrive while the fetch is still pending. The flag keeps them from
            // adding more handlers, whose earlier keys would be overwritten and could no longer be
            // removed.
            if (!_waitingForFetch) {
                _waitingForFetch = true;
                *_fetchWaitSuccessKey = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(
                    engine::Event<>::Handler([this] { WaitForFetchConfig(); }));
                *_fetchWaitFailKey = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Add(
                    engine::Event<>::Handler([this] { WaitForFetchConfig(); }));
            }
        } else {
            StartRoutine(WaitBeforeInitAdsProvider(engine::Ref<QVSDK>(this)));
        }
    }

    // Initialisation is asynchronous: OnFbInitComplete calls this method again, and it is normally
    // that later pass which enters the block below.
    if (!isFbInitStarted && !platform::FacebookSdk::IsInitialized()) InitFacebook();

    if (platform::FacebookSdk::IsInitialized()) {
        if (!isFbCcpaSet && status(ConsentType::PrivacyPolicy) == ConsentStatus::Granted) {
            platform::FacebookSdk::SetDataProcessingOptions({});
            isFbCcpaSet = true;
        }
        // Tracking is set on every pass, so a changed answer reaches the Facebook SDK. Unknown
        // calls neither branch and leaves the SDK's current setting as it is.
        ConsentStatus tracking = status(ConsentType::AdvertisingIdentifier);
        if (tracking == ConsentStatus::Granted) platform::FacebookSdk::SetAdvertiserTrackingEnabled(true);
        else if (tracking == ConsentStatus::Denied) platform::FacebookSdk::SetAdvertiserTrackingEnabled(false);
    }

    // The preference is tested first, so once the event has been recorded the device check is
    // skipped.
    if (engine::Preferences::Current().GetInt(FirebaseBinding::TrackedKey("no_tablet"), 0) == 0 && !AndroidUtils::IsTablet())
        FirebaseBinding::LogEventOnce("no_tablet");
}

// Turns the analytics answer into collection settings for Firebase and Crashlytics. The caller
// must have ruled out Unknown, because anything but Granted is applied here as a refusal.
void QVSDK::ApplyAnalyticsConsent(ConsentStatus analytics) {
    bool granted = analytics == ConsentStatus::Granted;
    FirebaseBinding::SetConsent(granted);
    SetCrashlyticsCollectionEnabled(granted);
    // Remote configuration starts either way: it carries no personal data.
    InitRemoteConfig();
    fConsent = true;
}

// An HMS-only device never fetches, so waiting for a fetch would hold the ads for the whole launch.
bool QVSDK::WaitsForRemoteConfig() const {
    // All three conditions must hold for ads to wait. Without the configuration flag, or once a
    // fetch has succeeded, they go ahead directly.
    return ConfigFlag("initialize_after_remote_config") && !FirebaseRemoteConfig::FirebaseConfigFetched() &&
           !AndroidUtils::IsHmsOnly();
}

void QVSDK::WaitForFetchConfig() {
    // Reached on success and on failure alike, so a failed fetch delays the ads but doesn't cancel
    // them. Both handlers are removed, so a later background fetch doesn't come through here
    // again.
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Remove(*_fetchWaitSuccessKey);
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Remove(*_fetchWaitFailKey);
    // Another pass may have started the ads in the meantime; the flag prevents a second start
    // routine.
    if (!adsInitialized) StartRoutine(WaitBeforeInitAdsProvider(engine::Ref<QVSDK>(this)));
}

void QVSDK::InitRemoteConfig() {
    // A setting of "2.5" starts remote configuration 2.5 seconds later; "0", a negative number or
    // a value that yields no number starts it at once.
    std::optional<float> delay = engine::ParseFloat(GetLocalParameter("delay_for_remote_config"));
    if (delay && *delay > 0) StartRoutine(DelayedRemoteConfig(engine::Ref<QVSDK>(this), *delay));
    else StartRemoteConfig();
}

engine::Routine QVSDK::DelayedRemoteConfig(engine::Ref<QVSDK> self, double seconds) {
    co_await engine::WaitRealSeconds(seconds);
    // The component can be destroyed during the wait, so the reference is resolved again
    // afterwards instead of keeping a pointer across it.
    if (QVSDK* sdk = self.Get()) sdk->StartRemoteConfig();
}

// Creates the remote-configuration child and arranges its fetches: one when initialisation
// succeeds, and another each time the app returns from the background.
void QVSDK::StartRemoteConfig() {
    if (FirebaseRemoteConfig::FirebaseConfigInitialized()) return;
    CreateChild(FirebaseRemoteConfig::ObjectName).AddComponent<FirebaseRemoteConfig>();
    *_backgroundFetchKey =
        BackFromBackgroundEvent().Add(engine::Event<>::Handler([] { FirebaseRemoteConfig::FetchFirebaseRemoteConfig(); }));
    FirebaseRemoteConfig::Initialize();
    *_initializedFetchKey = FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent().Add(
        engine::Event<>::Handler([] { FirebaseRemoteConfig::FetchFirebaseRemoteConfig(); }));
}

// The reference is stored before Initialize, so code reached from that call already sees the
// provider. A missing key is passed on as an empty string.
void QVSDK::InitAppsFlyer() {
    AppsFlyerProvider& provider = CreateChild(AppsFlyerProvider::ObjectName).AddComponent<AppsFlyerProvider>();
    appsFlyer = engine::Ref<AppsFlyerProvider>(&provider);
    provider.Initialize(GetLocalParameter("AppsFlyer_appId"), GetLocalParameter("AppsFlyer_devKey"));
}

// Decides whether the ad start is held back for a deep link, which applies to the first session
// with the flag set. For example, "deepling_wait_time" of "4" gives 4 seconds, and a missing or
// unreadable value keeps the default.
bool QVSDK::ShouldWaitBeforeIS(double& seconds) const {
    // Filled in before the early return, so the output holds a defined value even when the result
    // is false.
    seconds = DefaultDeepLinkWaitSeconds;
    if (!isFirstSession || !ConfigFlag("wait_for_deeplink")) return false;
    std::string configured = GetLocalParameter("deepling_wait_time");
    if (!configured.empty()) {
        std::optional<float> parsed = engine::ParseFloat(configured);
        if (parsed) seconds = *parsed;
    }
    return true;
}

// Last stage before the network is chosen: one frame, then the optional deep-link wait, then
// conversion data. It goes to InitAds directly if the data is already there, and otherwise leaves
// a handler that calls InitAds when it arrives.
engine::Routine QVSDK::WaitBeforeInitAdsProvider(engine::Ref<QVSDK> self) {
    // Set before the first suspension, so provider checks that run during the waits see the start
    // as begun and don't launch a second routine.
    self->adsInitialized = true;
    co_await engine::EndOfFrame();
    double seconds = 0;
    if (self.Get() && self->ShouldWaitBeforeIS(seconds)) co_await engine::WaitRealSeconds(seconds);
    // Resolved again because either wait may have outlived the component.
    QVSDK* sdk = self.Get();
    if (!sdk) co_return;
    AppsFlyerProvider* provider = sdk->appsFlyer.Get();
    if (provider && provider->HasConversionData()) {
        sdk->InitAds();
    } else if (provider) {
        *sdk->_conversionKey = provider->ReceivedConversionData->Add(engine::Event<>::Handler([sdk] { sdk->InitAds(); }));
    }
}

void QVSDK::InitAds() {
    // Drops the conversion handler first, so further conversion data doesn't call this method
    // again. If the data was already present, no handler was added.
    if (AppsFlyerProvider* provider = appsFlyer.Get()) provider->ReceivedConversionData->Remove(*_conversionKey);
    // Leaving here keeps initializationComplete false while adsInitialized is already true, so
    // Snapshot then shows "adsStartBegun" true and "adsStartComplete" false.
    if (!Consent()) return;
    if (S().initializationComplete) return;
    // Set before the event is raised, so a handler that asks InitializationComplete gets true, and
    // a nested call to InitAds stops at the check above.
    S().initializationComplete = true;
    InitializationStartEvent().Raise();

    bool manualCaching = ConfigFlag("manual_interstitial_caching");
    std::string adsMediation;
    std::vector<std::string> ids;
    bool huawei = AndroidUtils::GetCurrentStorefront() == Storefront::HuaweiAppGallery;
    // On the Huawei storefront the "ads_mediation" parameter isn't read at all, so neither local
    // nor remote configuration can select another network there.
    if (!huawei) adsMediation = GetParameter("ads_mediation");
    CreateAdsProvider(huawei ? std::string(".huawei") : adsMediation, ids);
    IAdsProvider* provider = AdsProvider();
    auto consent = Consent();
    // Consent is handed over before Initialize, so the provider already has it when it starts its
    // SDK. Anything other than Granted, including Unknown, is passed as false.
    provider->SetConsent(consent->GetConsentStatus(ConsentType::PrivacyPolicy) == ConsentStatus::Granted);
    // Connected before Initialize, so that an event raised while the provider starts already has
    // its listeners.
    SetAdEvents();
    mediation = adsMediation.empty() ? "IS" : adsMediation;
    platform::AttributionSdk::SetAdditionalData({{"mediation", mediation}});
    // The configuration flag asks for manual caching while the parameter means automatic caching,
    // hence the negation: with "manual_interstitial_caching" set to "TRUE" the provider receives
    // false.
    provider->Initialize(ids, !manualCaching);
    // The mechanisms get the provider after it has been initialised, so they don't call one that
    // isn't set up. Each may be gone by now, so each reference is checked.
    if (BannerMechanism* banner = bannerMechanism.Get()) banner->SetAdsProvider(_adsProvider);
    if (InterstitialMechanism* interstitial = interstitialMechanism.Get()) interstitial->SetAdsProvider(_adsProvider);
    if (RewardedMechanism* rewarded = rewardedMechanism.Get()) rewarded->SetAdsProvider(_adsProvider);
}

// ".huawei": the Huawei service with no ids; "MP": MoPub with its three ad units; anything else
// IronSource with its application key. A missing id is an error naming the key; the provider
// starts anyway and the network refuses its loads.
void QVSDK::CreateAdsProvider(const std::string& adsMediation, std::vector<std::string>& ids) {
    if (adsMediation == ".huawei") {
        providerKind = HuaweiAdsService::TypeName;
        _huawei = std::make_shared<HuaweiAdsService>();
        // This service isn't created as a scene component, so the reference is tied to QVSDK
        // itself, while _huawei keeps the service alive. The other two providers are components
        // and are tied to their own lifetime.
        _adsProvider = AdsProviderRef{_huawei->get(), engine::Ref<engine::Component>(this)};
        return;
    }
    // The comparison is exact: "MP" selects MoPub, while "mp", an empty string or any other text
    // leads to IronSource.
    bool moPub = adsMediation == "MP";
    std::vector<const char*> idKeys = moPub ? std::vector<const char*>{"MoPub_rewarded", "MoPub_interstitial", "MoPub_banner"}
                                            : std::vector<const char*>{"IronSource_id"};
    for (const char* key : idKeys) {
        // The ids carry no keys, so their position tells them apart. An empty id still takes its
        // place: with "MoPub_interstitial" missing the list is rewarded, empty, banner, and the
        // banner id stays third.
        ids.push_back(GetLocalParameter(key));
        if (ids.back().empty())
            engine::Console::Error(std::string("QVSDK: the configuration has no \"") + key + "\" for the ads provider");
    }
    if (moPub) {
        providerKind = MoPubProvider::ObjectName;
        MoPubProvider& p = CreateChild(MoPubProvider::ObjectName).AddComponent<MoPubProvider>();
        _adsProvider = AdsProviderRef{&p, engine::Ref<engine::Component>(&p)};
    } else {
        providerKind = IronSourceProvider::ObjectName;
        IronSourceProvider& p = CreateChild(IronSourceProvider::ObjectName).AddComponent<IronSourceProvider>();
        _adsProvider = AdsProviderRef{&p, engine::Ref<engine::Component>(&p)};
    }
}

// Connects the mechanisms' events to the static ones and to the analytics tracker. The handlers
// aren't removed, so this must run once per launch, which the guard in InitAds ensures.
void QVSDK::SetAdEvents() {
    // The handlers hold their own shared pointer to the tracker and don't capture this component,
    // so they stay valid if the mechanisms outlive it during teardown.
    std::shared_ptr<AnalyticsTracker> tracker = analyticsTracker;
    if (InterstitialMechanism* m = interstitialMechanism.Get()) {
        m->InterstitialCloseEvent.Add(engine::Event<>::Handler([] { InterstitialCloseEvent().Raise(); }));
        m->InterstitialDisplayEvent.Add([tracker](const std::string& placement) {
            // The display is recorded before the public event is raised, so game code running in a
            // handler comes after the statistics.
            if (tracker) tracker->TrackDisplay(AdType::interstitial, placement);
            InterstitialDisplayEvent().Raise();
        });
        m->InterstitialClickEvent.Add(engine::Event<>::Handler([] { InterstitialClickEvent().Raise(); }));
        m->InterstitialFailEvent.Add(engine::Event<>::Handler([] { InterstitialFailEvent().Raise(); }));
    }
    if (RewardedMechanism* m = rewardedMechanism.Get()) {
        m->VideoCachedSuccessfulEvent.Add(engine::Event<>::Handler([tracker] {
            if (tracker) tracker->TrackFill(AdType::rewarded);
        }));
        m->VideoCanceledEvent.Add(engine::Event<>::Handler([tracker] {
            VideoCancelEvent().Raise();
            if (tracker) tracker->TrackFill(AdType::rewarded);
        }));
        m->VideoClickEvent.Add(engine::Event<>::Handler([] { VideoClickEvent().Raise(); }));
        m->VideoSuccessEvent.Add(engine::Event<>::Handler([] { VideoSuccessEvent().Raise(); }));
        m->VideoFailEvent.Add([tracker](const std::string& placement) {
            if (tracker) tracker->TrackFail(AdType::rewarded, placement);
            VideoFailEvent().Raise();
        });
        m->VideoDisplayEvent.Add([tracker](const std::string& placement) {
            if (tracker) tracker->TrackDisplay(AdType::rewarded, placement);
            VideoDisplayEvent().Raise();
        });
    }
    if (IAdsProvider* provider = AdsProvider())
        provider->BannerShowEvent.Add(engine::Event<>::Handler([] { BannerDisplayEvent().Raise(); }));
}

void QVSDK::InitFacebook() {
    // Set before the id is checked, so a missing id is reported once and not again on every
    // provider check.
    isFbInitStarted = true;
    std::string appId = GetLocalParameter("Facebook_appId");
    if (appId.empty()) {
        engine::Console::Error("QVSDK: the configuration has no \"Facebook_appId\"; the Facebook SDK is not started");
        return;
    }
    // The SDK calls back at a time of its own choosing. Capturing a reference instead of the raw
    // pointer turns a callback after destruction into a no-op.
    engine::Ref<QVSDK> self(this);
    platform::FacebookSdk::Init(appId, "en_US", [self] {
        if (QVSDK* sdk = self.Get()) sdk->OnFbInitComplete();
    });
}

void QVSDK::OnFbInitComplete() {
    FbInitComplete().Raise();
    // The Facebook consent settings could not be applied until the SDK was initialised; this pass
    // applies them.
    CheckAndInitProviders();
}

void QVSDK::OnAppPause(bool paused) {
    // Only the change from paused to running counts: true followed by false raises the event once,
    // and a further false raises nothing. The event also triggers a remote-configuration fetch
    // once StartRemoteConfig has run.
    bool back = isPaused && !paused;
    isPaused = paused;
    if (back) BackFromBackgroundEvent().Raise();
}

// ---- parameters

std::string QVSDK::GetLocalParameter(const std::string& key) {
    if (S().wasDestroyed) return {};
    // Reads the instance directly instead of calling Instance(), so asking for a parameter never
    // starts the SDK. Before Start has loaded the configuration, each key yields an empty string.
    QVSDK* sdk = S().instance.Get();
    if (!sdk || !sdk->configuration) return {};
    return Strova::Native::AndroidConfiguration::Text(*sdk->configuration, key);
}

std::string QVSDK::GetParameter(const std::string& key) {
    if (S().wasDestroyed) return {};
    // A remote value wins over the local one, but an empty remote value counts as absent. Remote
    // configuration can therefore replace a local setting but not blank it.
    std::string remote = FirebaseRemoteConfig::GetValueForKey(key);
    return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string QVSDK::GetAppId() { return GetLocalParameter("appId"); }

// ---- ads

void QVSDK::DisableAds(bool pernament) {
    QVSDK* sdk = Instance();
    if (!sdk) return;
    // Takes effect for this launch in any case; the preference, read back in Start, extends it to
    // later launches when pernament is true.
    sdk->noAds = true;
    if (pernament) engine::Preferences::Current().SetInt(NoAdsKey, 1);
}

// Calling this starts the SDK if it isn't running yet. A missing mechanism gives the same false as
// an ad that isn't loaded.
bool QVSDK::IsInterstitialReady(const std::string& placement) {
    QVSDK* sdk = Instance();
    InterstitialMechanism* m = sdk ? sdk->interstitialMechanism.Get() : nullptr;
    return m && m->IsInterstitialReady(placement);
}

bool QVSDK::IsRewardedReady(const std::string& placement) {
    QVSDK* sdk = Instance();
    RewardedMechanism* m = sdk ? sdk->rewardedMechanism.Get() : nullptr;
    return m && m->IsRewardedReady(placement);
}

bool QVSDK::IsRewardedShowed() {
    QVSDK* sdk = Instance();
    RewardedMechanism* m = sdk ? sdk->rewardedMechanism.Get() : nullptr;
    return m && m->IsRewardedShowed();
}

// The banner makes way for a full-screen ad and comes back after it.
void QVSDK::ShowInterstitial(const std::string& placement) {
    QVSDK* sdk = Instance();
    InterstitialMechanism* m = sdk ? sdk->interstitialMechanism.Get() : nullptr;
    if (!m || sdk->noAds) return;
    // The banner steps aside only if an ad is ready. Otherwise no full-screen ad would follow to
    // bring it back.
    if (m->IsInterstitialReady(placement))
        if (BannerMechanism* banner = sdk->bannerMechanism.Get()) banner->FullscreenAdShowed();
    // Called even when nothing is ready, which leaves the handling of that case to the mechanism.
    m->ShowInterstitial(placement);
}

// Unlike the interstitial and banner calls, this one doesn't look at noAds, so rewarded videos
// stay available to players who have had ads disabled.
void QVSDK::ShowRewarded(const std::string& placement) {
    QVSDK* sdk = Instance();
    RewardedMechanism* m = sdk ? sdk->rewardedMechanism.Get() : nullptr;
    if (!m) return;
    if (m->IsRewardedReady(placement))
        if (BannerMechanism* banner = sdk->bannerMechanism.Get()) banner->FullscreenAdShowed();
    m->ShowRewarded(placement);
}

void QVSDK::ShowBanner() {
    QVSDK* sdk = Instance();
    if (!sdk || sdk->noAds) return;
    if (BannerMechanism* banner = sdk->bannerMechanism.Get()) banner->ShowBanner();
}

void QVSDK::HideBanner() {
    QVSDK* sdk = Instance();
    if (!sdk || sdk->noAds) return;
    if (BannerMechanism* banner = sdk->bannerMechanism.Get()) banner->HideBanner(true);
}

void QVSDK::StartCachingInterstitial() {
    QVSDK* sdk = Instance();
    if (!sdk || sdk->noAds) return;
    if (IAdsProvider* provider = sdk->AdsProvider()) provider->StartCachingInterstitial();
}

// ---- the rest of the facade

namespace {
// A failure to show is logged and otherwise ignored.
engine::Task<void> AskForAdvertisingIdentifier(std::shared_ptr<Strova::Privacy::IConsentService> consent) {
    // The try block spans the co_await, so it catches both a throw from the call itself and one
    // that surfaces when the result is awaited. The service pointer is taken by value, which keeps
    // the service alive while the popup is open.
    try {
        engine::Task<Strova::Privacy::ConsentViewResult> asking = consent->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
        Strova::Privacy::ConsentViewResult result = co_await asking;
        if (result.HasError()) engine::Console::Error("Error while showing popup: " + result.Error());
    } catch (const std::exception& e) {
        engine::Console::Error(std::string("Error while showing popup: ") + e.what());
    }
}
}  // namespace

// Asks for the advertising identifier at most once per component, and only when review mode is
// being turned on. Passing false does nothing.
void QVSDK::SetReviewMode(bool reviewMode) {
    QVSDK* sdk = Instance();
    if (!sdk || !reviewMode || sdk->reviewPopupShowed) return;
    // Tested before reviewPopupShowed is set, so a "FALSE" from remote configuration doesn't use
    // up the one attempt; a later call can still ask if the value has changed. A missing value
    // allows the popup.
    if (TextUtility::ToUpper(GetParameter("QVSDK_SHOW_IDFA_POPUP")) == "FALSE") return;
    sdk->reviewPopupShowed = true;
    auto consent = Consent();
    // A player who has already refused isn't asked again. The attempt counts as used here, even
    // though no popup appears.
    if (!consent || consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Denied) return;
    engine::FireAndForget(AskForAdvertisingIdentifier(std::move(consent)), "the advertising-identifier popup");
}

std::string QVSDK::GetDeviceRegion() {
    QVSDK* sdk = Instance();
    DeviceRegionMechanism* region = sdk ? sdk->deviceRegionMechanism.Get() : nullptr;
    return region ? region->GetDeviceLocalization() : std::string();
}

namespace {
engine::Task<void> AskForPrivacyPolicyAndAnalytics(std::shared_ptr<Strova::Privacy::IConsentService> consent) {
    // Both types go into a single request, so the player passes through one flow. There is no try
    // block here: an exception ends up in the task and reaches whoever awaits ShowConsent.
    engine::Task<Strova::Privacy::ConsentViewResult> asking =
        consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
    Strova::Privacy::ConsentViewResult result = co_await asking;
    if (result.HasError()) engine::Console::Error("QVSDK: the consent flow ended with an error: " + result.Error());
}
}  // namespace

engine::Task<void> QVSDK::ShowConsent() {
    auto consent = Consent();
    if (S().wasDestroyed || !consent) {
        engine::Console::Warning("QVSDK: there is no consent service; the consent flow is skipped");
        // An already completed task lets the caller await the result in the same way whether or
        // not there was a flow to show.
        return engine::Task<void>::FromResult({});
    }
    engine::Task<void> flow = AskForPrivacyPolicyAndAnalytics(std::move(consent));
    // Started here rather than by the caller's await, so the consent flow opens even if the
    // returned task is awaited later.
    flow.Start();
    return flow;
}

void QVSDK::RegisterNotification() {
    if (!S().wasDestroyed) FirebaseBinding::RegisterNotification();
}

// The event calls go straight to the binding and don't create the component, so sending an event
// before the SDK has started leaves it unstarted.
void QVSDK::SendEvent(const std::string& name) {
    if (!S().wasDestroyed) FirebaseBinding::LogEvent(name);
}

void QVSDK::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (!S().wasDestroyed) FirebaseBinding::LogEvent(name, parameters);
}

void QVSDK::SetProperty(const std::string& name, const std::string& value) {
    if (!S().wasDestroyed) FirebaseBinding::SetProperty(name, value);
}

void QVSDK::TrackNoRewardedVideo(const std::string& placement) {
    QVSDK* sdk = Instance();
    if (sdk && sdk->analyticsTracker) sdk->analyticsTracker->TrackFail(AdType::rewarded, placement);
}

std::shared_ptr<Strova::Native::IFirebaseMessagingService> QVSDK::FirebaseMessaging() {
    if (S().wasDestroyed) return nullptr;
    return Strova::Core::GetService<Strova::Native::IFirebaseMessagingService>();
}

// Null after destruction or when the service isn't registered. Each Crashlytics wrapper below
// tests for that, so callers can report without checking and the call is simply dropped.
std::shared_ptr<Strova::Native::IFirebaseCrashlyticsService> QVSDK::FirebaseCrashlytics() {
    if (S().wasDestroyed) return nullptr;
    return Strova::Core::GetService<Strova::Native::IFirebaseCrashlyticsService>();
}

void QVSDK::CrashlyticsSetCustomKey(const std::string& key, const std::string& value) {
    if (auto crash = FirebaseCrashlytics()) crash->SetCustomKey(key, value);
}
void QVSDK::CrashlyticsSetCustomKey(const std::string& key, int32_t value) {
    if (auto crash = FirebaseCrashlytics()) crash->SetCustomKey(key, value);
}
void QVSDK::CrashlyticsSetCustomKey(const std::string& key, float value) {
    if (auto crash = FirebaseCrashlytics()) crash->SetCustomKey(key, value);
}
void QVSDK::CrashlyticsSetCustomKey(const std::string& key, bool value) {
    if (auto crash = FirebaseCrashlytics()) crash->SetCustomKey(key, value);
}
void QVSDK::CrashlyticsLogMessage(const std::string& message) {
    if (auto crash = FirebaseCrashlytics()) crash->LogMessage(message);
}
void QVSDK::CrashlyticsSetUserId(const std::string& identifier) {
    if (auto crash = FirebaseCrashlytics()) crash->SetUserId(identifier);
}
void QVSDK::CrashlyticsLogException(const std::exception& exception) {
    if (auto crash = FirebaseCrashlytics()) crash->LogException(exception);
}
// Besides being open to the game, this is called by Start to switch collection off while consent
// is unknown, and by ApplyAnalyticsConsent to apply the answer.
void QVSDK::SetCrashlyticsCollectionEnabled(bool enabled) {
    if (auto crash = FirebaseCrashlytics()) crash->SetCrashlyticsCollectionEnabled(enabled);
}

void QVSDK::ShowWifiSettings() {
    if (S().wasDestroyed) return;
    // The caller owns the activity handle and the intent, so both are released at the end. The
    // intent may fail to be created, in which case only the activity is released.
    platform::NativeHandle activity = AndroidUtils::CurrentActivity();
    if (!activity) return;
    platform::NativeHandle intent = platform::NativeBridge::New(platform::CurrentActivity::IntentClassName,
                                                                {std::string("android.settings.WIFI_SETTINGS")});
    if (intent) platform::NativeBridge::Call(activity, "startActivity", {intent});
    if (intent) platform::NativeBridge::Release(intent);
    platform::NativeBridge::Release(activity);
}

// ---- state snapshot

engine::Json QVSDK::Snapshot() {
    engine::Json out = engine::Json::object();
    // Taken from the static state and not through Instance(), so that taking a snapshot doesn't
    // start the SDK. Each field therefore needs a fallback for a null component.
    QVSDK* sdk = S().instance.Get();
    out["started"] = sdk != nullptr;
    out["firstLaunch"] = sdk && sdk->isFirstSession;
    out["adsDisabled"] = sdk && sdk->noAds;
    out["consentApplied"] = sdk && sdk->fConsent;
    out["adsStartBegun"] = sdk && sdk->adsInitialized;
    out["adsStartComplete"] = S().initializationComplete;
    out["provider"] = sdk ? sdk->providerKind : std::string();
    out["mediation"] = sdk ? sdk->mediation : std::string();
    const FirebaseRemoteConfig* remote = FirebaseRemoteConfig::Instance();
    out["remoteConfig"] = {{"initialized", FirebaseRemoteConfig::FirebaseConfigInitialized()},
                           {"fetched", FirebaseRemoteConfig::FirebaseConfigFetched()},
                           {"ready", FirebaseRemoteConfig::FirebaseConfigReady()},
                           {"values", remote ? remote->Values().size() : 0}};
    const AppsFlyerProvider* attribution = sdk ? sdk->appsFlyer.Get() : nullptr;
    out["conversion"] = {{"received", attribution && attribution->HasConversionData()},
                         {"outcome", attribution ? attribution->ConversionOutcome() : std::string()},
                         {"adNetwork", attribution ? attribution->AdNetwork() : std::string()}};
    engine::Preferences& prefs = engine::Preferences::Current();
    // The live tracker is preferred. Before it exists, the figures come from what earlier launches
    // saved in the preferences, so the snapshot shows stored revenue even when ads haven't
    // started.
    if (const AdImpressionTracker* tracker = AdImpressionTracker::Current()) {
        out["lifetimeRevenue"] = tracker->LifetimeRevenue();
        out["queueLength"] = tracker->QueueLength();
    } else {
        out["lifetimeRevenue"] = engine::ParseDouble(prefs.GetString(AdImpressionTracker::LifetimeRevenueKey)).value_or(0);
        std::string error;
        auto queue = AdImpressionTracker::DeserializeImpressions(prefs.GetString(AdImpressionTracker::ImpressionListKey), error);
        // A saved list that can't be read counts as length 0; the error text is dropped because a
        // snapshot only reports.
        out["queueLength"] = queue ? queue->size() : 0;
    }
    // Added last, so a part registered under a built-in name such as "provider" replaces that
    // field. An empty function yields a null value and isn't called.
    for (const auto& [name, part] : S().snapshotParts) out[name] = part ? part() : engine::Json();
    return out;
}

engine::Json QVSDK::AdsSnapshot() {
    engine::Json out = engine::Json::object();
    QVSDK* sdk = S().instance.Get();
    out["provider"] = sdk ? sdk->providerKind : std::string();
    auto network = platform::AdNetwork::Current();
    // Asked of the network, not the provider: a question to the provider may start a load.
    std::string surface = !sdk                                                  ? std::string()
                          : sdk->providerKind == MoPubProvider::ObjectName      ? std::string("MoPubSdk")
                          : sdk->providerKind == IronSourceProvider::ObjectName ? std::string("IronSourceSdk")
                          : sdk->providerKind == HuaweiAdsService::TypeName     ? std::string("HuaweiAds")
                                                                                : std::string();
    // With no component or no chosen provider the surface is empty, and all three formats report
    // false without the network being asked.
    auto loaded = [&](platform::AdFormat format) { return network && !surface.empty() && network->IsLoaded(surface, format); };
    out["ready"] = {{"interstitial", loaded(platform::AdFormat::Interstitial)},
                    {"rewarded", loaded(platform::AdFormat::Rewarded)},
                    {"banner", loaded(platform::AdFormat::Banner)}};
    // What is on the screen, a network's ad or a house ad.
    engine::Json screen = platform::AdScreen::Snapshot();
    out["screen"] = screen["screen"];
    const BannerMechanism* banner = sdk ? sdk->bannerMechanism.Get() : nullptr;
    // "wanted" and "onScreen" are the mechanism's own view, while "visible" comes from the
    // platform screen, so comparing them shows where a banner got stuck.
    out["banner"] = {{"wanted", banner && banner->bannerShouldBeShowed},
                     {"onScreen", banner && banner->bannerOnScreen},
                     {"house", banner && banner->plovOnScreen},
                     {"shows", banner ? banner->count : 0},
                     {"interval", banner ? banner->interval : 0},
                     {"refreshSeconds", banner ? banner->refreshTimer : BannerMechanism::DefaultRefreshSeconds},
                     {"visible", screen["banner"]}};
    const InterstitialMechanism* interstitial = sdk ? sdk->interstitialMechanism.Get() : nullptr;
    // A "houseInterval" of -1 means that there is no mechanism to ask, which keeps it distinct
    // from a configured 0.
    out["interstitial"] = {{"normalAdsCounter", interstitial ? interstitial->normalAdsCounter : 0},
                           {"houseInterval", interstitial ? interstitial->cpInterstitialInterval : -1},
                           {"houseLoaded", interstitial && interstitial->HasHouseAd()},
                           {"lastPlacement", interstitial ? interstitial->lastPlacement : std::string()},
                           {"shown", interstitial ? interstitial->Shown() : 0},
                           {"failed", interstitial ? interstitial->Failed() : 0}};
    const RewardedMechanism* rewarded = sdk ? sdk->rewardedMechanism.Get() : nullptr;
    out["rewarded"] = {{"normalAdsCounter", rewarded ? rewarded->normalAdsCounter : 0},
                       {"houseInterval", rewarded ? rewarded->cpRewardedInterval : -1},
                       {"houseLoaded", rewarded && rewarded->HasHouseAd()},
                       {"lastPlacement", rewarded ? rewarded->lastPlacement : std::string()},
                       {"succeeded", rewarded ? rewarded->Succeeded() : 0},
                       {"canceled", rewarded ? rewarded->Canceled() : 0},
                       {"failed", rewarded ? rewarded->Failed() : 0}};
    return out;
}

}  // namespace Talvane::HyperCasual
