#pragma once

namespace GameEvents {
class PlayerExit;
class PlayerExitTile;
}  // namespace GameEvents

// The world's two interstitial placements, after the tutorial: leaving a shop ("exit_shop") and
// leaving a bridge tile ("exit_bridge"). Each asks the pacing for an interstitial.
class InterstitialAdsPlayer {
public:
    static constexpr const char* ExitShopPlacement = "exit_shop";
    static constexpr const char* ExitBridgePlacement = "exit_bridge";

    // Subscribes both placements; a second call changes nothing.
    static void Initialize();

private:
    static void OnPlayerExit(const GameEvents::PlayerExit& event);
    static void OnPlayerExitTile(const GameEvents::PlayerExitTile& event);
};
