#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace Talvane::HyperCasual {

// The device's country, from the utility plugin's three-letter code mapped to two letters.
class DeviceRegionMechanism : public engine::Component {
public:
    ENGINE_COMPONENT(DeviceRegionMechanism)
    static constexpr const char* ObjectName = "DeviceRegionMechanism";
    static constexpr const char* UnknownCountry = "US";

    // Two letters; "US" for a code the map does not know.
    std::string GetDeviceLocalization() const;
    // Upper-cased first; unknown codes give "US".
    static std::string ToTwoLetter(std::string_view threeLetter);
};

}  // namespace Talvane::HyperCasual
