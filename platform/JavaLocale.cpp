#include "platform/JavaLocale.h"

#include <memory>

#include "platform/DeviceProfile.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"
#include "platform/StandInPlatform.h"

namespace platform {

void JavaLocale::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddStatic("getDefault", [](const NativeArgs&) {
        // The profile as it is when asked, like the device's setting.
        auto profile = DeviceProfile::Current();
        auto locale = std::make_shared<NativeObject>(ClassName);
        std::string language = profile->language;
        std::string country = profile->region;
        locale->AddMethod("getLanguage", [language](const NativeArgs&) { return NativeValue(language); });
        locale->AddMethod("getCountry", [country](const NativeArgs&) { return NativeValue(country); });
        // Language "en" with region "US" gives "en_US"; an empty region gives just "en", with no
        // trailing underscore.
        locale->AddMethod("toString", [language, country](const NativeArgs&) {
            return NativeValue(country.empty() ? language : language + "_" + country);
        });
        return NativeValue(NativeBridge::StandIns().Wrap(std::move(locale)));
    });
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
