#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Rewarded.h"

namespace Strova::CrossPromo {

// Makes the rewarded house videos and routes the listener's events to them (on the main thread,
// where the listener hands them). A hidden ad is forgotten and its listener released. Main thread.
class RewardedController : public AdUnitControllerBase, public std::enable_shared_from_this<RewardedController> {
public:
    using AdUnitControllerBase::AdUnitControllerBase;
    AdUnit SupportedAdUnit() const override { return AdUnit::Rewarded; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
    static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
        HandleAdEvent(adId, eventId, data);
    }
    static std::shared_ptr<RewardedController> Live();

    void OnAdExecuted(const std::string& id, bool success);
    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id, bool grantReward);
    std::vector<std::string> RegisteredIds() const;

private:
    std::shared_ptr<Rewarded> Find(const std::string& id) const;
    std::map<std::string, std::shared_ptr<Rewarded>> activeAds;
};

}  // namespace Strova::CrossPromo
