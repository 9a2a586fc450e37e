#pragma once

// The interstitial placements of the world. Only the boot's entry point exists so far.
class InterstitialAdsPlayer {
public:
    static void Initialize() {}
};
