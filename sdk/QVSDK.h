#pragma once
#include "engine/Task.h"

namespace Talvane::HyperCasual {

// The SDK facade. Only the two calls the boot makes exist so far; the SDK start-up and the
// consent flow fill them in later.
class QVSDK {
public:
    // Starts the SDK; nothing to start yet.
    static void StartQVSDK();
    // Asks the consent service for the privacy policy and analytics together; completes when
    // the consent view has returned (at once without a consent service).
    static engine::Task<void> ShowConsent();
};

}  // namespace Talvane::HyperCasual
