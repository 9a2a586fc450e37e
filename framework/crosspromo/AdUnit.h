#pragma once
#include <cstdint>

namespace Strova::CrossPromo {

// The ad units of the publisher's house ads.
enum class AdUnit : int32_t { EmbeddedSquare = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

}  // namespace Strova::CrossPromo
