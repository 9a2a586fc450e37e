#include "game/ads/QVSDKInitializer.h"

#include "sdk/QVSDK.h"

void QVSDKInitializer::Initialize() { Talvane::HyperCasual::QVSDK::StartQVSDK(); }
