#pragma once
#include <cstdint>
#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Strova::CrossPromo {

// What every ad unit is configured with.
struct AdUnitConfiguration {
    std::string defaultPlacementIdentifier = "default";
    int32_t adsDownloadedInAdvance = 1;  // ads per placement whose files are fetched ahead
    virtual ~AdUnitConfiguration() = default;

    STROVA_CONFIG_FIELDS(AdUnitConfiguration, defaultPlacementIdentifier, adsDownloadedInAdvance)
};

}  // namespace Strova::CrossPromo
