/*
 * Decides when an interstitial may appear, from a clock and a counter held in static fields.
 * Initialize fills the settings, in the editor from constants and elsewhere from QVSDK parameters
 * once the remote configuration is fetched. Show and ShowAsync both ask CanShowInterstitial: a
 * refusal lowers the counter, while a request that goes through ends in ResetInterval, which
 * restarts clock and counter. Show restarts them right after the request, ShowAsync only when the
 * ad has closed or failed.
 */
#include "game/ads/ConditionedQVSDKInterstitial.h"

#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "framework/core/utility/TextUtility.h"
#include "game/boot/GameContext.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::FirebaseRemoteConfig;
using Talvane::HyperCasual::QVSDK;
using Strova::Utility::TextUtility;

void ConditionedQVSDKInterstitial::Reset() {
    interstitialAdTimeInterval = interstitialAdFrequencyInterval = showFirstIntAtPlacement = 0;
    interstitialAdIntervalDependency = IntervalDependency::Or;
    rvResetIntQue = isFirstSession = isInitialized = false;
    lastTimeInterstitialShown = 0;
    interstitialFrequencyCounter = 0;
}

float ConditionedQVSDKInterstitial::GameTime() { return static_cast<float>(engine::Time::TimeSinceStart()); }

void ConditionedQVSDKInterstitial::Initialize() {
    if (engine::Engine::Current().IsEditor()) {
        InitLocalValues();
        return;
    }
    // When the fetch is already done its event may not come again, so the values are applied
    // directly; otherwise they wait for it.
    if (FirebaseRemoteConfig::FirebaseConfigFetched()) InitValues();
    else FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(&ConditionedQVSDKInterstitial::InitValues);
}

void ConditionedQVSDKInterstitial::InitLocalValues() {
    interstitialAdTimeInterval = DefaultTimeInterval;
    interstitialAdFrequencyInterval = DefaultFrequencyInterval;
    interstitialAdIntervalDependency = IntervalDependency::Or;
    showFirstIntAtPlacement = DefaultShowFirstIntAtPlacement;
    rvResetIntQue = false;
    ApplyCounterAndClock(false);
}

// A value that is no integer takes the editor's default: a throw here would stop the other
// listeners of the fetch.
int ConditionedQVSDKInterstitial::IntegerParameter(const char* key, int fallback) {
    std::string text = QVSDK::GetParameter(key);
    if (std::optional<int32_t> value = engine::ParseInt(text)) return *value;
    engine::Console::Warning(std::string("ConditionedQVSDKInterstitial: \"") + key + "\" is not a whole number (\"" + text +
                             "\"); " + std::to_string(fallback) + " is used");
    return fallback;
}

void ConditionedQVSDKInterstitial::InitValues() {
    // A later fetch must not apply the values again: that would move the clock and counter in
    // mid-session and could add the video listener twice.
    if (isInitialized) return;
    isInitialized = true;
    interstitialAdTimeInterval = IntegerParameter("INTERSTITIAL_AD_TIME_INTERVAL", DefaultTimeInterval);
    interstitialAdFrequencyInterval = IntegerParameter("INTERSTITIAL_AD_FREQUENCY_INTERVAL", DefaultFrequencyInterval);
    // Any text other than OR, compared without regard to case, means And, although the editor's
    // values use Or.
    interstitialAdIntervalDependency =
        TextUtility::ToUpper(QVSDK::GetParameter("INTERSTITIAL_AD_INTERVAL_DEPENDENCY")) == "OR" ? IntervalDependency::Or
                                                                                               : IntervalDependency::And;
    showFirstIntAtPlacement = IntegerParameter("SHOW_FIRST_INT_AT_PLACEMENT", DefaultShowFirstIntAtPlacement);
    rvResetIntQue = TextUtility::ToUpper(QVSDK::GetParameter("RV_RESET_INT_QUEUE")) == "TRUE";
    ApplyCounterAndClock(true);
}

void ConditionedQVSDKInterstitial::ApplyCounterAndClock(bool log) {
    isFirstSession = GameContext::IsFirstSession();
    // Only a first session starts from the placement setting: with 3, two requests fail the
    // frequency test and the third passes. In other sessions the counter stays as it is.
    if (isFirstSession) interstitialFrequencyCounter = showFirstIntAtPlacement;
    // Dating the last ad one interval back lets the time test pass from the start: with 20, at
    // second 1, 1 - (-20) = 21 is more than 20.
    lastTimeInterstitialShown = -static_cast<float>(interstitialAdTimeInterval);
    // This must follow the reading of the settings, as rvResetIntQue decides whether a successful
    // video also restarts the interval.
    if (rvResetIntQue) QVSDK::VideoSuccessEvent().Add(&ConditionedQVSDKInterstitial::ResetInterval);
    if (log) engine::Console::Info("Conditioned QVSDK Interstitial Initialized");
}

bool ConditionedQVSDKInterstitial::CanShowInterstitial() {
    if (GameContext::IsReviewMode()) return false;
    bool frequency = interstitialFrequencyCounter < 2;
    bool time = GameTime() - lastTimeInterstitialShown > static_cast<float>(interstitialAdTimeInterval);
    // With an interval of 20, a counter of 1 and 5 seconds gone, Or lets the request through and
    // And refuses it.
    return interstitialAdIntervalDependency == IntervalDependency::And ? frequency && time : frequency || time;
}

void ConditionedQVSDKInterstitial::Show(const std::string& placement) {
    if (!CanShowInterstitial()) {
        // Refusals in review mode count down too, since CanShowInterstitial answers for both.
        --interstitialFrequencyCounter;
        return;
    }
    engine::Console::Info("Show Interstitial");
    QVSDK::ShowInterstitial(placement);
    ResetInterval();
}

// The placement is taken by value because the coroutine can outlive the caller's string.
engine::Task<void> ConditionedQVSDKInterstitial::ShowAndWait(std::string placement) {
    engine::TaskCompletionSource<> closed;
    auto done = [closed]() mutable { closed.TrySetResult(); };
    // Both listeners are added before the ad is requested, so a failure reported during that call
    // still ends the wait. TrySetResult lets whichever event comes first complete it.
    engine::EventKey close = QVSDK::InterstitialCloseEvent().Add(done);
    engine::EventKey fail = QVSDK::InterstitialFailEvent().Add(done);
    QVSDK::ShowInterstitial(placement);
    engine::Task<void> ended = closed.GetTask();
    co_await ended;
    QVSDK::InterstitialCloseEvent().Remove(close);
    QVSDK::InterstitialFailEvent().Remove(fail);
    // The interval counts from the end of the ad, so time spent watching it does not use it up. A
    // failed ad restarts it as well.
    ResetInterval();
}

engine::Task<void> ConditionedQVSDKInterstitial::ShowAsync(const std::string& placement) {
    // Unlike Show, this asks for readiness first, so an ad that is not loaded also counts as a
    // refusal.
    if (!QVSDK::IsInterstitialReady(placement) || !CanShowInterstitial()) {
        --interstitialFrequencyCounter;
        return engine::Task<void>::FromResult({});
    }
    engine::Task<void> showing = ShowAndWait(placement);
    showing.Start();
    return showing;
}

void ConditionedQVSDKInterstitial::ResetInterval() {
    lastTimeInterstitialShown = GameTime();
    // The setting is the number from which refusals count down: with 4, three requests fail the
    // frequency test and the fourth, at counter 1, passes.
    interstitialFrequencyCounter = interstitialAdFrequencyInterval;
    engine::Console::Info("Interstitial interval reset!");
}

engine::Json ConditionedQVSDKInterstitial::Snapshot() {
    return {{"initialized", isInitialized},
            {"timeInterval", interstitialAdTimeInterval},
            {"frequencyInterval", interstitialAdFrequencyInterval},
            {"dependency", interstitialAdIntervalDependency == IntervalDependency::And ? "And" : "Or"},
            {"showFirstIntAtPlacement", showFirstIntAtPlacement},
            {"rvResetIntQue", rvResetIntQue},
            {"lastTimeInterstitialShown", engine::FloatToJson(lastTimeInterstitialShown)},
            {"frequencyCounter", interstitialFrequencyCounter}};
}
