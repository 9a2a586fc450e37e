/*
 * Fills the SDK configuration from QVSDK parameters, driven by a fixed table of adapter classes
 * and the keys each one needs. GetConfiguration walks the table in order, gathers one network's
 * values in a local entry and moves it into the result once it is complete. Only the table is kept
 * between calls, so each call reads the parameters afresh.
 */
#include "sdk/MoPubConfigurator.h"

#include <utility>
#include <vector>

#include "engine/Console.h"
#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

namespace {
struct Network {
    const char* adapterClass;
    std::vector<std::pair<const char*, const char*>> keys;  // the network's key ← the parameter
    const char* logFirst = nullptr;
};

// Built on the first call and shared from then on. The order of the rows is the order of the
// networks in the configuration.
const std::vector<Network>& Networks() {
    static const std::vector<Network> networks{
        {"com.mopub.mobileads.FyberAdapterConfiguration", {{"KEY_FYBER_APP_ID", "Fyber_AppId"}}},
        {"com.mopub.mobileads.AdColonyAdapterConfiguration", {{"appId", "AdColony_appId"}, {"allZoneIds", "adColony_allZoneIds"}}},
        {"com.mopub.mobileads.AppLovinAdapterConfiguration", {{"sdk_key", "AppLovin_id"}}, "MoPubConfiguration :: AddAppLovinIfPossible"},
        {"com.mopub.mobileads.ChartboostAdapterConfiguration",
         {{"appId", "ChartBoost_id"}, {"appSignature", "ChartBoost_signature"}}},
        {"com.mopub.mobileads.PangleAdapterConfiguration", {{"app_id", "Pangle_id"}}},
        {"com.mopub.mobileads.TapjoyAdapterConfiguration", {{"sdkKey", "Tapjoy_sdk_key"}}},
        {"com.mopub.mobileads.VungleAdapterConfiguration", {{"appId", "Vungle_id"}}},
        {"com.mopub.mobileads.IronSourceAdapterConfiguration", {{"applicationKey", "IronSource_moPub_id"}}},
    };
    return networks;
}
}  // namespace

platform::MoPubSdk::SdkConfiguration MoPubConfigurator::GetConfiguration(const std::string& adUnitId) {
    platform::MoPubSdk::SdkConfiguration configuration;
    configuration.adUnitId = adUnitId;
    std::string level = QVSDK::GetParameter("MP_LOG_LEVEL");
    // The comparison is exact and case-sensitive: "debug" gives None.
    configuration.logLevel = level == "Info"    ? platform::MoPubSdk::LogLevel::Info
                             : level == "Debug" ? platform::MoPubSdk::LogLevel::Debug
                                                : platform::MoPubSdk::LogLevel::None;
    for (const Network& network : Networks()) {
        // Logged before the parameters are read, so the line appears even when the network is then
        // left out.
        if (network.logFirst) engine::Console::Info(network.logFirst);
        platform::MoPubSdk::MediatedNetwork mediated{network.adapterClass, {}};
        bool complete = true;
        for (const auto& [key, parameter] : network.keys) {
            std::string value = QVSDK::GetParameter(parameter);
            // One missing value drops the whole network, along with what was gathered so far:
            // AdColony with an app id but no zone ids is not added.
            if (value.empty()) {
                complete = false;
                break;
            }
            mediated.networkConfiguration.emplace_back(key, std::move(value));
        }
        if (!complete) continue;
        engine::Console::Info(std::string("MoPubConfiguration :: AddProividerIfPossible :: ") + network.adapterClass);
        configuration.mediatedNetworks.push_back(std::move(mediated));
    }
    return configuration;
}

}  // namespace Talvane::HyperCasual
