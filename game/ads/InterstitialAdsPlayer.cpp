/*
 * Turns world events into interstitial requests. The broadcaster calls the two handlers, which
 * drop exits of other kinds and those before the tutorial's end; ConditionedQVSDKInterstitial then
 * decides whether an ad is shown.
 */
#include "game/ads/InterstitialAdsPlayer.h"

#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "game/boot/GameContext.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandTile.h"

using Orvane::TL::EventBroadcaster;

void InterstitialAdsPlayer::Initialize() {
    // Unsubscribing first keeps one subscription per handler when this runs again, so one exit
    // never counts as two requests.
    EventBroadcaster::Unsubscribe(&InterstitialAdsPlayer::OnPlayerExit);
    EventBroadcaster::Unsubscribe(&InterstitialAdsPlayer::OnPlayerExitTile);
    EventBroadcaster::Subscribe(&InterstitialAdsPlayer::OnPlayerExit);
    EventBroadcaster::Subscribe(&InterstitialAdsPlayer::OnPlayerExitTile);
}

void InterstitialAdsPlayer::OnPlayerExit(const GameEvents::PlayerExit& event) {
    if (event.type == ObjectType::Shop && GameContext::IsTutorialCompleted())
        ConditionedQVSDKInterstitial::Show(ExitShopPlacement);
}

void InterstitialAdsPlayer::OnPlayerExitTile(const GameEvents::PlayerExitTile& event) {
    if (event.tile && event.tile->IsBridgeTile() && GameContext::IsTutorialCompleted())
        ConditionedQVSDKInterstitial::Show(ExitBridgePlacement);
}
