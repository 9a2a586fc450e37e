#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Json.h"
#include "engine/Task.h"
#include "framework/core/CoreService.h"
#include "framework/crosspromo/AdFilterArgs.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/AdUnitConfiguration.h"
#include "framework/crosspromo/DisplayedAdInfo.h"
#include "framework/crosspromo/IAd.h"
#include "framework/crosspromo/IAdUnitController.h"

namespace Strova::CrossPromo {

class AssetsDownloadManager;
class BannerController;
class CrossPromoConfigNode;
class EmbeddedSquareController;
class IAdFilter;
class IClickTarget;
class IImpressionTarget;
class IWaterfallsSource;
class InterstitialController;
class RewardedController;

// Serves the publisher's house ads: the ad SDK asks it for an ad of a unit at a placement, shows
// it and destroys it. The waterfall source named by the "CrossPromo" node hands the unit
// controllers their waterfalls; clicks and impressions go to the ranked targets; the filter
// refuses apps already installed. Found through Core by its own class. Main thread.
class CrossPromoService : public CoreService {
public:
    static constexpr const char* SnapshotSection = "crossPromo";

    CrossPromoService();
    ~CrossPromoService() override;

    void Initialize() override;
    void Deinitialize() override;

    bool IsAdAvailable(AdUnit adUnit);
    bool IsAdAvailable(AdUnit adUnit, const std::string& placement);
    template <class T>
    bool IsAdAvailable() {
        auto unit = ConvertTypeToAdUnit(typeid(T));
        return unit && IsAdAvailable(*unit);
    }
    template <class T>
    bool IsAdAvailable(const std::string& placement) {
        auto unit = ConvertTypeToAdUnit(typeid(T));
        return unit && IsAdAvailable(*unit, placement);
    }

    // A new ad object each call; the queue moves on the ad's impression, not here.
    std::shared_ptr<IAd> GetAd(AdUnit adUnit);
    std::shared_ptr<IAd> GetAd(AdUnit adUnit, const std::string& placement);
    template <class T>
    std::shared_ptr<T> GetAd() {
        auto unit = ConvertTypeToAdUnit(typeid(T));
        return unit ? std::dynamic_pointer_cast<T>(GetAd(*unit)) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> GetAd(const std::string& placement) {
        auto unit = ConvertTypeToAdUnit(typeid(T));
        return unit ? std::dynamic_pointer_cast<T>(GetAd(*unit, placement)) : nullptr;
    }

    // Never fails: the targets' failures are logged.
    engine::Task<void> ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info);
    void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info);
    bool CanShowAd(const AdFilterArgs& args);

    // An invalid unit is an argument error (through the error switch; null when only logged).
    std::shared_ptr<IAdUnitController> GetAdUnitController(AdUnit adUnit);
    std::shared_ptr<const AdUnitConfiguration> GetAdUnitConfiguration(AdUnit adUnit);
    // The unit of one of the four ad classes; any other type is an argument error naming it.
    std::optional<AdUnit> ConvertTypeToAdUnit(std::type_index type);

    std::shared_ptr<IWaterfallsSource> WaterfallsSource() const { return _waterfallsSource; }
    std::shared_ptr<::Strova::CrossPromo::AssetsDownloadManager> AssetsDownloadManager() const { return _downloads; }
    const std::vector<std::shared_ptr<IClickTarget>>& ClickTargets() const { return clickTargets; }
    const std::vector<std::shared_ptr<IImpressionTarget>>& ImpressionTargets() const { return impressionTargets; }

    // Initialised or not, the source's last outcome, the queues per unit and placement, the
    // downloads by state and the house ads that are registered.
    engine::Json Snapshot() const;

private:
    std::shared_ptr<CrossPromoConfigNode> configNode;
    std::shared_ptr<EmbeddedSquareController> embeddedSquareController;
    std::shared_ptr<InterstitialController> interstitialController;
    std::shared_ptr<BannerController> bannerController;
    std::shared_ptr<RewardedController> rewardedController;
    std::shared_ptr<IAdFilter> adFilter;
    std::shared_ptr<IWaterfallsSource> _waterfallsSource;
    std::vector<std::shared_ptr<IImpressionTarget>> impressionTargets;
    std::vector<std::shared_ptr<IClickTarget>> clickTargets;
    std::shared_ptr<::Strova::CrossPromo::AssetsDownloadManager> _downloads;
};

}  // namespace Strova::CrossPromo
