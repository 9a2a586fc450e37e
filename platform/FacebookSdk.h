#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Stands in for the social SDK's C++ surface; every call is journaled with the target
// "FacebookSdk" under the method names init, isInitialized, setDataProcessingOptions and
// setAdvertiserTrackingEnabled. init completes after the device profile's "facebook" latency,
// calling back on the main thread, or never ("silent"); from then on the SDK is initialised.
class FacebookSdk {
public:
    static constexpr const char* Target = "FacebookSdk";

    static void Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete);
    static bool IsInitialized();
    static void SetDataProcessingOptions(const std::vector<std::string>& options);
    static void SetAdvertiserTrackingEnabled(bool enabled);
};

}  // namespace platform
