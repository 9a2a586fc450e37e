#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Interstitial.h"

namespace Strova::CrossPromo {

// Makes the house interstitials and routes the interstitial web view's answers to them: the
// receiver "core_CrossPromo_Interstitials" gets the messages, HandleAdEvent the event triples.
// A hidden ad is forgotten. Main thread.
class InterstitialController : public AdUnitControllerBase, public std::enable_shared_from_this<InterstitialController> {
public:
    static constexpr const char* ReceiverName = "core_CrossPromo_Interstitials";

    using AdUnitControllerBase::AdUnitControllerBase;
    AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
    static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
        HandleAdEvent(adId, eventId, data);
    }
    static std::shared_ptr<InterstitialController> Live();

    void OnAdExecuted(const std::string& id, bool success);
    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id);
    std::vector<std::string> RegisteredIds() const;

private:
    std::shared_ptr<Interstitial> Find(const std::string& id) const;
    std::map<std::string, std::shared_ptr<Interstitial>> activeAds;
};

}  // namespace Strova::CrossPromo
