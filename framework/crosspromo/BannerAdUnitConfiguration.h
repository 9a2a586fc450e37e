/*
 * Adds no fields of its own; it names two inherited ones for the config macro.
 */
#pragma once
#include "framework/crosspromo/AdUnitConfiguration.h"

namespace Strova::CrossPromo {

struct BannerAdUnitConfiguration : AdUnitConfiguration {
    STROVA_CONFIG_FIELDS(BannerAdUnitConfiguration, defaultPlacementIdentifier, adsDownloadedInAdvance)
};

}  // namespace Strova::CrossPromo
