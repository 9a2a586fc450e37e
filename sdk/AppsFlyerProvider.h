#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Transient.h"

namespace Talvane::HyperCasual {

// Attribution: starts the attribution SDK and receives its callbacks on the object
// "AppsFlyerProvider". Conversion data, its failure or a 10-second time-out release the ads
// start-up (ReceivedConversionData); the push token goes to the SDK for uninstall tracking.
class AppsFlyerProvider : public engine::Component {
public:
    ENGINE_COMPONENT(AppsFlyerProvider)
    static constexpr const char* ObjectName = "AppsFlyerProvider";
    static constexpr const char* AdSourceKey = "QVSDK_ad_source";
    static constexpr double ConversionTimeoutSeconds = 10;

    engine::Transient<engine::Event<>> ReceivedConversionData;
    static engine::Event<>& PurchaseValidateSuccess();
    static engine::Event<>& PurchaseValidateFail();

    void Initialize(const std::string& appId, const std::string& devKey);
    bool HasConversionData() const { return _hasConversionData; }
    // "data", "fail" or "timeout"; empty until the first outcome.
    const std::string& ConversionOutcome() const { return _outcome; }
    const std::string& AdNetwork() const { return _adNetwork; }

    // The callback text as a map of texts; nullopt when it is not a JSON object.
    static std::optional<std::map<std::string, std::string>> ParseConversionData(std::string_view text,
                                                                                 std::string& error);

    static void Reset();

protected:
    void OnDestroy() override;
    bool OnMessage(std::string_view method, std::string_view argument) override;

private:
    void OnConversionDataSuccess(std::string_view text);
    void OnConversionDataFail(const std::string& outcome);
    void Received(const std::string& outcome);
    void SetUpUninstallTracking();
    static engine::Routine ConversionTimeout(engine::Ref<AppsFlyerProvider> self);

    bool _hasConversionData = false;
    std::string _outcome;
    std::string _adNetwork;
    engine::Transient<engine::EventKey> _tokenSubscription;
};

}  // namespace Talvane::HyperCasual
