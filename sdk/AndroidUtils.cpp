/*
 * Answers the SDK's questions about the device and the application, mostly through objects reached
 * over NativeBridge. Handles are released by hand: a method that obtains one for its own use
 * releases it before it returns, and the two that return one pass that duty to the caller. A
 * missing object becomes a plain answer: false, 0 or a null handle.
 */
#include "sdk/AndroidUtils.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "framework/native/AndroidDevice.h"
#include "platform/AnalyticsPlugin.h"
#include "platform/CurrentActivity.h"
#include "platform/NativeBridge.h"

namespace Talvane::HyperCasual {

using platform::NativeBridge;
using platform::NativeHandle;
using platform::NativeValue;

bool AndroidUtils::IsHmsOnly() { return Strova::Native::AndroidDevice::IsHmsOnly(); }

Storefront AndroidUtils::GetCurrentStorefront() {
    const std::string& id = engine::Engine::Current().Config().identifier;
    static constexpr std::string_view Huawei = ".huawei";
    // The length test comes first because the subtraction is unsigned and would wrap for a shorter
    // identifier. In "com.game.huawei", 15 characters, the last 7 are compared from offset 8.
    bool huawei = id.size() >= Huawei.size() && id.compare(id.size() - Huawei.size(), Huawei.size(), Huawei) == 0;
    return huawei ? Storefront::HuaweiAppGallery : Storefront::GooglePlayStore;
}

NativeHandle AndroidUtils::CreateAndroidBundleFromDictionary(const AnalyticsParameters& parameters) {
    NativeHandle bundle = NativeBridge::New(platform::AnalyticsPlugin::BundleClassName);
    if (!bundle) return {};
    for (const auto& [name, value] : parameters) {
        // An entry holding std::monostate matches no branch, so its name never reaches the bundle.
        // The kind decides, not the size: a small int64_t still goes in as a long.
        std::visit(
            [&, &name = name](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) NativeBridge::Call(bundle, "putString", {name, v});
                else if constexpr (std::is_same_v<V, bool>) NativeBridge::Call(bundle, "putBoolean", {name, v});
                else if constexpr (std::is_same_v<V, int32_t>) NativeBridge::Call(bundle, "putInt", {name, v});
                else if constexpr (std::is_same_v<V, int64_t>) NativeBridge::Call(bundle, "putLong", {name, v});
                else if constexpr (std::is_same_v<V, float>) NativeBridge::Call(bundle, "putFloat", {name, v});
                else if constexpr (std::is_same_v<V, double>) NativeBridge::Call(bundle, "putDouble", {name, v});
            },
            value);
    }
    return bundle;
}

NativeHandle AndroidUtils::CurrentActivity() {
    return NativeBridge::GetStatic(platform::CurrentActivity::ClassName, platform::CurrentActivity::Field).AsHandle();
}

bool AndroidUtils::IsTablet() {
    NativeHandle activity = CurrentActivity();
    if (!activity) return false;
    NativeHandle metrics = NativeBridge::Call(activity, "getDisplayMetrics").AsHandle();
    NativeBridge::Release(activity);
    if (!metrics) return false;
    double width = NativeBridge::Get(metrics, "widthPixels").AsDouble();
    double height = NativeBridge::Get(metrics, "heightPixels").AsDouble();
    double xdpi = NativeBridge::Get(metrics, "xdpi").AsDouble();
    double ydpi = NativeBridge::Get(metrics, "ydpi").AsDouble();
    NativeBridge::Release(metrics);
    // Metrics without a density are unreadable, not a huge screen.
    if (!(xdpi > 0) || !(ydpi > 0)) return false;
    // Pixels divided by dots per inch give inches on each axis: 1200 by 1920 at 240 dpi is 5 by 8,
    // a diagonal of about 9.4 and so a tablet; 1080 by 1920 at 480 dpi gives about 4.6 and is
    // none.
    double diagonal = std::sqrt(std::pow(height / ydpi, 2) + std::pow(width / xdpi, 2));
    return diagonal >= 7.0;
}

int64_t AndroidUtils::SystemMemorySizeMb() {
    NativeHandle activity = CurrentActivity();
    if (!activity) return 0;
    NativeHandle info = NativeBridge::Call(activity, "getMemoryInfo").AsHandle();
    NativeBridge::Release(activity);
    if (!info) return 0;
    int64_t bytes = NativeBridge::Get(info, "totalMem").AsLong();
    NativeBridge::Release(info);
    // Rounded down to whole megabytes; a reading of 0 or less becomes 0.
    return bytes > 0 ? bytes / (1024 * 1024) : 0;
}

}  // namespace Talvane::HyperCasual
