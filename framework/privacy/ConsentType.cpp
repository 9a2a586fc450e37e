/*
 * Turns consent types and statuses into readable text. A value that is exactly one enumerator is
 * answered from a name table; other masks are composed from their single members.
 */
#include "framework/privacy/ConsentType.h"

namespace Strova::Privacy {

namespace {
// Gives null for a combination of flags, which tells ToString to compose the text itself.
const char* MemberName(ConsentType type) {
    switch (type) {
        case ConsentType::None:
            return "None";
        case ConsentType::PrivacyPolicy:
            return "PrivacyPolicy";
        case ConsentType::Analytics:
            return "Analytics";
        case ConsentType::Profiling:
            return "Profiling";
        case ConsentType::AdvertisingIdentifier:
            return "AdvertisingIdentifier";
        case ConsentType::Over16YearsOld:
            return "Over16YearsOld";
        case ConsentType::All:
            return "All";
    }
    return nullptr;
}
}  // namespace

std::string ToString(ConsentType type) {
    // None has to be caught here: it passes the Covers test below and would come out as an empty
    // string.
    if (const char* name = MemberName(type)) return name;
    // One unknown bit turns the whole value into a number: 35 is 32 + 2 + 1 and prints "35", while
    // 24 prints "AdvertisingIdentifier, Over16YearsOld".
    if (!Covers(ConsentType::All, type)) return std::to_string(static_cast<int32_t>(type));
    std::string out;
    for (ConsentType single : SingleConsentTypes) {
        if (!Overlaps(type, single)) continue;
        if (!out.empty()) out += ", ";
        out += MemberName(single);
    }
    return out;
}

std::string ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Granted:
            return "Granted";
        case ConsentStatus::Denied:
            return "Denied";
    }
    return std::to_string(static_cast<int32_t>(status));
}

}  // namespace Strova::Privacy
