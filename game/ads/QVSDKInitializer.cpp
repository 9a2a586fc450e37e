/*
 * Starts QVSDK, adds the review mode and the interstitial pacing to its snapshot, and sets the
 * review mode from the fetched remote values.
 */
#include "game/ads/QVSDKInitializer.h"

#include "engine/Engine.h"
#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "game/boot/GameContext.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::FirebaseRemoteConfig;
using Talvane::HyperCasual::QVSDK;

void QVSDKInitializer::Initialize() {
    QVSDK::StartQVSDK();
    QVSDK::AddSnapshotPart("reviewMode", [] { return engine::Json(GameContext::IsReviewMode()); });
    QVSDK::AddSnapshotPart("pacing", [] { return ConditionedQVSDKInterstitial::Snapshot(); });
    // Values already fetched are judged at once; the listener is added in either case, so a later
    // fetch sets the mode again.
    if (FirebaseRemoteConfig::FirebaseConfigFetched()) CheckReviewMode();
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Remove(&QVSDKInitializer::CheckReviewMode);
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(&QVSDKInitializer::CheckReviewMode);
}

void QVSDKInitializer::CheckReviewMode() {
    // Only an exact match with the running version turns the mode on; any other value turns it
    // off.
    GameContext::SetIsReviewMode(engine::Engine::Current().Config().version ==
                                 FirebaseRemoteConfig::GetValueForKey("REVIEW_MODE"));
}
