/*
 * Exposes the two shared ad unit settings as configuration fields, adding none of its own.
 */
#pragma once
#include "framework/crosspromo/AdUnitConfiguration.h"

namespace Strova::CrossPromo {

struct InterstitialConfiguration : AdUnitConfiguration {
    STROVA_CONFIG_FIELDS(InterstitialConfiguration, defaultPlacementIdentifier, adsDownloadedInAdvance)
};

}  // namespace Strova::CrossPromo
