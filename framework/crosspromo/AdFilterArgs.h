#pragma once
#include <string>

namespace Strova::CrossPromo {

// What the ad filter is asked about an ad.
struct AdFilterArgs {
    std::string bundleId;
    std::string numericId;
    std::string advertisingIdentifier;
    std::string idfv;
    std::string name;
};

}  // namespace Strova::CrossPromo
