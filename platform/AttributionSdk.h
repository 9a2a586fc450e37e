#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Stands in for the attribution SDK's C++ surface; every call is journaled with the target
// "AppsFlyerSdk" under the method names initSDK, setCustomerUserId, startSDK,
// updateServerUninstallToken, setAdditionalData, startAdRevenue and getAppsFlyerId. Secrets (the dev key, the
// customer user id, the uninstall token) reach the journal only as Journal::Redacted fingerprints.
// After startSDK the device profile's "attribution" answers the receiver object named at initSDK:
// "onConversionDataSuccess" with the conversion data as JSON text (or "conversionText" as it is),
// "onConversionDataFail", or nothing, after its latency. Main thread.
class AttributionSdk {
public:
    static constexpr const char* Target = "AppsFlyerSdk";

    static void InitSdk(const std::string& devKey, const std::string& appId, const std::string& receiverObject);
    static void SetCustomerUserId(const std::string& id);
    static void StartSdk();
    static void UpdateServerUninstallToken(const std::string& token);
    static void SetAdditionalData(const std::vector<std::pair<std::string, std::string>>& data);
    // The ad-revenue module, started for one mediation's revenue type ("MoPub").
    static void StartAdRevenue(const std::string& mediationType);
    // The SDK's id of this device.
    static std::string GetAppsFlyerId();
};

}  // namespace platform
