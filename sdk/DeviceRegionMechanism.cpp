/*
 * Turns the three-letter country reported by the Android utility object into the two-letter code
 * used elsewhere, with UnknownCountry as the fallback. The native lookup feeds the static mapping,
 * which also works alone.
 */
#include "sdk/DeviceRegionMechanism.h"

#include "framework/core/utility/TextUtility.h"
#include "framework/native/AndroidDevice.h"
#include "platform/CountryCodes.h"
#include "platform/NativeBridge.h"

namespace Talvane::HyperCasual {

using platform::NativeBridge;

std::string DeviceRegionMechanism::ToTwoLetter(std::string_view threeLetter) {
    std::string two = platform::CountryCodes::TwoLetter(Strova::Utility::TextUtility::ToUpper(threeLetter));
    return two.empty() ? UnknownCountry : two;
}

// Without the utility object, an empty text goes through the same mapping.
std::string DeviceRegionMechanism::GetDeviceLocalization() const {
    platform::NativeHandle utils =
        NativeBridge::GetStatic(Strova::Native::AndroidDevice::UtilsClassName, "instance").AsHandle();
    std::string country = utils ? NativeBridge::Call(utils, "getISOCountry").AsString() : std::string();
    // Released only after the country has been read out as text.
    if (utils) NativeBridge::Release(utils);
    return ToTwoLetter(country);
}

}  // namespace Talvane::HyperCasual
