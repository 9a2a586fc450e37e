#pragma once

// The game's interstitial pacing. Only the boot's entry point exists so far.
class ConditionedQVSDKInterstitial {
public:
    static void Initialize() {}
};
