#pragma once
#include "engine/Task.h"

namespace Talvane::HyperCasual {

// The SDK facade. Only the two calls the boot makes exist so far; the SDK start-up and the
// consent flow fill them in later.
class QVSDK {
public:
    // Starts the SDK; nothing to start yet.
    static void StartQVSDK();
    // Completes when the consent flow has ended; there is no consent flow yet, so at once.
    static engine::Task<void> ShowConsent();
};

}  // namespace Talvane::HyperCasual
