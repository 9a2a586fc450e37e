#pragma once
#include <cstdint>
#include <string>

#include "engine/Json.h"
#include "engine/Task.h"

// How the time test and the frequency test of the interstitial pacing combine.
enum class IntervalDependency : int32_t { Or = 0, And = 1 };

// The game's interstitial pacing, process-wide. The remote values (through QVSDK::GetParameter,
// so the local configuration backs them) are applied once, at the first successful fetch; until
// then every field is zero and every request passes. A request passes the frequency test while
// the counter is below 2 and the time test when more game time than the interval has passed
// since the last restart; each refused request counts the counter down (never clamped). In
// store-review mode nothing passes.
class ConditionedQVSDKInterstitial {
public:
    // The values an integer key takes when neither the remote nor the local value is a number.
    static constexpr int DefaultTimeInterval = 20;
    static constexpr int DefaultFrequencyInterval = 1;
    static constexpr int DefaultShowFirstIntAtPlacement = 1;

    static void Initialize();
    // A fire-and-forget request at the placement.
    static void Show(const std::string& placement);
    // Completes when the ad closed or failed, or at once when none may or can be shown.
    static engine::Task<void> ShowAsync(const std::string& placement);
    static bool CanShowInterstitial();
    static void ResetInterval();

    static int InterstitialAdTimeInterval() { return interstitialAdTimeInterval; }
    static int InterstitialAdFrequencyInterval() { return interstitialAdFrequencyInterval; }
    static IntervalDependency InterstitialAdIntervalDependency() { return interstitialAdIntervalDependency; }
    static int ShowFirstIntAtPlacement() { return showFirstIntAtPlacement; }
    static bool RvResetIntQue() { return rvResetIntQue; }
    static float LastTimeInterstitialShown() { return lastTimeInterstitialShown; }
    static int InterstitialFrequencyCounter() { return interstitialFrequencyCounter; }
    static bool IsInitialized() { return isInitialized; }
    static engine::Json Snapshot();

    // Back to a new process (tests).
    static void Reset();

private:
    static void InitLocalValues();
    static void InitValues();
    static void ApplyCounterAndClock(bool log);
    static int IntegerParameter(const char* key, int fallback);
    static float GameTime();
    static engine::Task<void> ShowAndWait(std::string placement);

    static inline int interstitialAdTimeInterval = 0;
    static inline int interstitialAdFrequencyInterval = 0;
    static inline IntervalDependency interstitialAdIntervalDependency = IntervalDependency::Or;
    static inline int showFirstIntAtPlacement = 0;
    static inline bool rvResetIntQue = false;
    static inline float lastTimeInterstitialShown = 0;
    static inline int interstitialFrequencyCounter = 0;
    static inline bool isFirstSession = false;
    static inline bool isInitialized = false;
};
