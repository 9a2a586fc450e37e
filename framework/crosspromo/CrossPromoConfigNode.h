/*
 * Holds the settings CrossPromoService reads when it starts: the waterfall source to create, one
 * block per ad unit, and the download limit.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/config/ConfigNode.h"
#include "framework/crosspromo/BannerAdUnitConfiguration.h"
#include "framework/crosspromo/EmbeddedSquareAdUnitConfiguration.h"
#include "framework/crosspromo/InterstitialConfiguration.h"
#include "framework/crosspromo/RewardedConfiguration.h"

namespace Strova::CrossPromo {

// The cross-promotion service's configuration: "CrossPromo".
class CrossPromoConfigNode : public ::Strova::Data::ConfigNode {
public:
    static constexpr const char* ConfigNodeKey = "CrossPromo";

    // Must name a registered type that implements IWaterfallsSource; otherwise the service logs an
    // error and stays uninitialized.
    std::string waterfallsSource;  // type name of the waterfall source
    // CrossPromoService hands out pointers into these four blocks that share ownership of the
    // whole node.
    EmbeddedSquareAdUnitConfiguration embeddedSquareConfiguration;
    BannerAdUnitConfiguration bannerConfiguration;
    InterstitialConfiguration interstitialConfiguration;
    RewardedConfiguration rewardedConfiguration;
    std::string iosSchemaTranslationUrl = "https://cdn.example.com/Schemes/com.qv.translation.csv";  // unused here
    // Applied once, in the service's Initialize, to the download manager that the ad units share.
    int32_t maximumConcurrentDownloads = 3;

    STROVA_CONFIG_NODE(CrossPromoConfigNode, waterfallsSource, embeddedSquareConfiguration, bannerConfiguration,
                       interstitialConfiguration, rewardedConfiguration, iosSchemaTranslationUrl,
                       maximumConcurrentDownloads)
};

}  // namespace Strova::CrossPromo
