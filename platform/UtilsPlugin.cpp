#include "platform/UtilsPlugin.h"

#include <memory>

#include "platform/DeviceProfile.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"
#include "platform/StandInPlatform.h"

namespace platform {

void UtilsPlugin::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddComputedField("instance", [] {
        auto plugin = std::make_shared<NativeObject>(ClassName);
        // The profile is looked up when the method is called, not at Install, so the answer
        // follows whichever profile is current then.
        plugin->AddMethod("IsHmsOnly", [](const NativeArgs&) { return NativeValue(DeviceProfile::Current()->hmsOnly); });
        plugin->AddMethod("getISOCountry",
                          [](const NativeArgs&) { return NativeValue(DeviceProfile::Current()->IsoCountry()); });
        return NativeValue(NativeBridge::StandIns().Wrap(std::move(plugin)));
    });
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
