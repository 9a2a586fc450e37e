#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Banner.h"

namespace Strova::CrossPromo {

// Makes the house banners and routes the banner web view's answers to them, by identifier: the
// receiver "core_CrossPromo_banners" gets the messages, HandleAdEvent the event triples. Unknown
// identifiers are ignored. Main thread.
class BannerController : public AdUnitControllerBase, public std::enable_shared_from_this<BannerController> {
public:
    static constexpr const char* ReceiverName = "core_CrossPromo_banners";

    using AdUnitControllerBase::AdUnitControllerBase;
    AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

    // 320 × 50 unless something set another size first.
    static engine::Vec2 GetSupportedBannerSize();
    static void SetSupportedBannerSize(engine::Vec2 size);
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
    static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
        HandleAdEvent(adId, eventId, data);
    }
    static std::shared_ptr<BannerController> Live();

    void OnAdExecuted(const std::string& id, bool success);
    void OnAdClicked(const std::string& id);
    void OnAdOverriden(const std::string& id);
    void OnBannerUnloaded(const std::string& id);
    std::vector<std::string> RegisteredIds() const;

private:
    std::shared_ptr<Banner> Find(const std::string& id) const;
    std::map<std::string, std::shared_ptr<Banner>> banners;
};

}  // namespace Strova::CrossPromo
