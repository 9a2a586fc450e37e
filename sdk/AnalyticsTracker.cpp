/*
 * Turns ad events into Firebase events, leaving at once for banners. A display also advances a
 * counter kept in the preferences, so its milestone events count across launches rather than
 * within one.
 */
#include "sdk/AnalyticsTracker.h"

#include "engine/Preferences.h"
#include "sdk/FirebaseBinding.h"

namespace Talvane::HyperCasual {

void AnalyticsTracker::TrackDisplay(AdType type, const std::string& placement) const {
    if (type == AdType::banner) return;
    FirebaseBinding::LogEvent("ad", {{"ad_type", std::string(AdTypeName(type))}, {"ad_location", placement}});
    if (type == AdType::rewarded) FirebaseBinding::LogEvent("ad_video", {{"ad_location", placement}});
    engine::Preferences& prefs = engine::Preferences::Current();
    int count = prefs.GetInt(DisplayedAdsCountKey, 0) + 1;
    prefs.SetInt(DisplayedAdsCountKey, count);
    // The counter rises by one, so a milestone is met by a single display: a stored 9 becomes 10
    // and sends "ads_10", the next display stores 11 and sends nothing.
    if (trackedNumbers.count(count)) FirebaseBinding::LogEvent("ads_" + std::to_string(count));
}

void AnalyticsTracker::TrackFill(AdType type) const {
    if (type == AdType::banner) return;
    FirebaseBinding::LogEvent("ad_fill", {{"ad_type", std::string(AdTypeName(type))}});
}

void AnalyticsTracker::TrackFail(AdType type, const std::string& placement) const {
    if (type == AdType::banner) return;
    FirebaseBinding::LogEvent("ad_fail", {{"ad_type", std::string(AdTypeName(type))}, {"ad_location", placement}});
}

}  // namespace Talvane::HyperCasual
