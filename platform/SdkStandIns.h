#pragma once

namespace platform {

// The outside SDKs and plugins the ads/analytics SDK talks to, as the device profile sets them:
// analytics, remote configuration, the utility plugin, crash reporting, push messaging, the
// current activity and the house ads' web views (the Java classes; the attribution and social SDKs are C++ surfaces that need
// no registration). Doing it again is harmless.
class SdkStandIns {
public:
    static void Install();
};

}  // namespace platform
