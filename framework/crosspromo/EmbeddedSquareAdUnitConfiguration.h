#pragma once
#include "framework/crosspromo/AdUnitConfiguration.h"
#include "framework/crosspromo/EmbeddedSquareBehaviourOnClick.h"

namespace Strova::CrossPromo {

// The square keeps two creatives ahead and moves on to the next one on a click.
struct EmbeddedSquareAdUnitConfiguration : AdUnitConfiguration {
    EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }
    EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;

    STROVA_CONFIG_FIELDS(EmbeddedSquareAdUnitConfiguration, defaultPlacementIdentifier, adsDownloadedInAdvance,
                         behaviourOnClick)
};

}  // namespace Strova::CrossPromo
