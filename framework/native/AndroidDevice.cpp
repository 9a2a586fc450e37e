/*
 * Answers whether the device has Huawei services only, from the Java utility plugin and the local
 * configuration. Ask does the slow work of both lookups, and IsHmsOnly keeps its result for later
 * calls.
 */
#include "framework/native/AndroidDevice.h"

#include <memory>

#include "framework/core/utility/TextUtility.h"
#include "framework/native/AndroidConfiguration.h"
#include "platform/EngineScoped.h"
#include "platform/NativeBridge.h"

namespace Strova::Native {

namespace {
struct Answer {
    bool hmsOnly = false;
};

bool Ask() {
    platform::NativeValue utils = platform::NativeBridge::GetStatic(AndroidDevice::UtilsClassName, "instance");
    // Without the plugin's instance this part is false, and FORCE_HMS alone can still make the
    // answer true.
    bool plugin = utils.IsNull() ? false : platform::NativeBridge::Call(utils.AsHandle(), "IsHmsOnly").AsBool();
    // Released after the call above, which still needs the handle.
    if (!utils.IsNull()) platform::NativeBridge::Release(utils.AsHandle());
    std::optional<engine::Json> configuration = AndroidConfiguration::Load();
    // Lower-casing accepts "True" and "TRUE"; other text such as "1" does not count.
    bool forced = configuration && Utility::TextUtility::ToLower(AndroidConfiguration::Text(*configuration, "FORCE_HMS")) == "true";
    return plugin || forced;
}
}  // namespace

bool AndroidDevice::IsHmsOnly() {
    static platform::EngineScoped<Answer> answers([] { return std::make_shared<Answer>(Answer{Ask()}); });
    auto answer = answers.Get();
    // With no stored answer to read, the device counts as not Huawei-only.
    return answer ? answer->hmsOnly : false;
}

}  // namespace Strova::Native
