#pragma once
#include <string>

namespace Strova::CrossPromo {

// The creative on screen, as clicks and impressions report it.
struct DisplayedAdInfo {
    std::string placementIdentifier;
    std::string creationId;
    std::string promotedAppId;
    std::string promotedAppName;
    std::string clickTrackingUrl;
    std::string impressionTrackingUrl;
    std::string promotedMediaType;
};

}  // namespace Strova::CrossPromo
