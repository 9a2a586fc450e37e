#pragma once
#include <cstdint>

#include "platform/NativeValue.h"
#include "sdk/AnalyticsParameters.h"

namespace Talvane::HyperCasual {

enum class Storefront : int32_t { GooglePlayStore = 0, HuaweiAppGallery = 1 };

// Small questions the SDK asks the Android side.
class AndroidUtils {
public:
    // No Google services on this device (or "FORCE_HMS"): asked once per run.
    static bool IsHmsOnly();
    // The Huawei store when the application identifier ends with ".huawei".
    static Storefront GetCurrentStorefront();
    // A new native bundle holding the parameters by kind (entries without a value are skipped);
    // the caller releases it. Null when the bundle cannot be made.
    static platform::NativeHandle CreateAndroidBundleFromDictionary(const AnalyticsParameters& parameters);
    // A diagonal of 7 inches or more; unreadable metrics (or a dpi of 0 or less) mean no tablet.
    static bool IsTablet();
    // The device's system memory in megabytes; 0 when it cannot be read.
    static int64_t SystemMemorySizeMb();
    // The current activity (the caller releases it); null when there is none.
    static platform::NativeHandle CurrentActivity();
};

}  // namespace Talvane::HyperCasual
