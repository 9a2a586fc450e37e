#pragma once
#include <cstdint>
#include <string>

namespace Strova::CrossPromo {

// The house-ad formats the service serves.
enum class AdUnit : int32_t { EmbeddedSquare = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

// The unit's name ("Banner"); a value outside the enumeration reads as its number.
inline std::string ToString(AdUnit unit) {
    switch (unit) {
        case AdUnit::EmbeddedSquare: return "EmbeddedSquare";
        case AdUnit::Banner: return "Banner";
        case AdUnit::Interstitial: return "Interstitial";
        case AdUnit::Rewarded: return "Rewarded";
    }
    return std::to_string(static_cast<int32_t>(unit));
}

}  // namespace Strova::CrossPromo
