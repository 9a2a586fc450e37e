#pragma once
#include <set>
#include <string>

#include "sdk/AdType.h"

namespace Talvane::HyperCasual {

// The SDK's own ad events: displays with the display counter, fills and failures. Banners are
// never reported.
class AnalyticsTracker {
public:
    static constexpr const char* DisplayedAdsCountKey = "qv_displayed_ads_count";
    const std::set<int> trackedNumbers{5, 10, 25, 50, 75, 100, 200};

    // "ad" (and "ad_video" for a rewarded video), then "ads_N" when the counter reaches N.
    void TrackDisplay(AdType type, const std::string& placement) const;
    // "ad_fill".
    void TrackFill(AdType type) const;
    // "ad_fail".
    void TrackFail(AdType type, const std::string& placement) const;
};

}  // namespace Talvane::HyperCasual
