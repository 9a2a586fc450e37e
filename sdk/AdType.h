#pragma once
#include <cstdint>

namespace Talvane::HyperCasual {

// The ad formats the SDK reports; the member names are sent as text.
enum class AdType : int32_t { interstitial = 0, rewarded = 1, banner = 2 };

constexpr const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::interstitial: return "interstitial";
        case AdType::rewarded: return "rewarded";
        case AdType::banner: return "banner";
    }
    return "interstitial";
}

}  // namespace Talvane::HyperCasual
