#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Strova::Privacy {

// The kinds of consent a user can give. A flag set: single values and masks share the type.
enum class ConsentType : int32_t {
    None = 0,
    PrivacyPolicy = 1,
    Analytics = 2,
    Profiling = 4,
    AdvertisingIdentifier = 8,
    Over16YearsOld = 16,
    All = 31,
};

// The numbers are what the status stores persist.
enum class ConsentStatus : int32_t { Unknown = 0, Granted = 1, Denied = 2 };

constexpr ConsentType operator|(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ConsentType operator~(ConsentType a) { return static_cast<ConsentType>(~static_cast<int32_t>(a)); }
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) { return a = a | b; }

// True when the masks share a bit.
constexpr bool Overlaps(ConsentType a, ConsentType b) { return (a & b) != ConsentType::None; }
// True when every bit of part is in whole.
constexpr bool Covers(ConsentType whole, ConsentType part) { return (part & ~whole) == ConsentType::None; }

// The single types, in ascending value order.
constexpr std::array<ConsentType, 5> SingleConsentTypes{ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                        ConsentType::Profiling, ConsentType::AdvertisingIdentifier,
                                                        ConsentType::Over16YearsOld};
constexpr bool IsSingleConsentType(ConsentType type) {
    for (ConsentType single : SingleConsentTypes)
        if (single == type) return true;
    return false;
}

// Names as a flag set prints them: a member's own name ("All", "Analytics"), else the single
// members joined with ", " ("PrivacyPolicy, Analytics"), else the number for stray bits.
std::string ToString(ConsentType type);
std::string ToString(ConsentStatus status);

}  // namespace Strova::Privacy
