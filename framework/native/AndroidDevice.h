#pragma once

namespace Strova::Native {

// Facts of the Android device that several native services need.
class AndroidDevice {
public:
    static constexpr const char* UtilsClassName = "com.vul.rondoandroidnative.Utils";
    // The device has Huawei services only (no Google analytics, remote configuration or push):
    // the utility plugin's answer, or the local configuration's "FORCE_HMS" set to "true" in any
    // case. Asked once per run.
    static bool IsHmsOnly();
};

}  // namespace Strova::Native
