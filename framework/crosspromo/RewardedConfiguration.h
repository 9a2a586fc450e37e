/*
 * Gives the rewarded unit its configuration type, naming two fields to the configuration macro.
 */
#pragma once
#include "framework/crosspromo/AdUnitConfiguration.h"

namespace Strova::CrossPromo {

struct RewardedConfiguration : AdUnitConfiguration {
    STROVA_CONFIG_FIELDS(RewardedConfiguration, defaultPlacementIdentifier, adsDownloadedInAdvance)
};

}  // namespace Strova::CrossPromo
