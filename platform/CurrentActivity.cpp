#include "platform/CurrentActivity.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/DeviceProfile.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"
#include "platform/StandInPlatform.h"

namespace platform {

namespace {

NativeValue Wrap(std::shared_ptr<NativeObject> object) { return NativeBridge::StandIns().Wrap(std::move(object)); }

NativeValue NewIntent(std::string action, std::string package = {}) {
    auto intent = std::make_shared<NativeObject>(CurrentActivity::IntentClassName);
    intent->AddField("action", std::move(action));
    // The field is added only for a known package, so an intent made through "<init>" has no
    // package field.
    if (!package.empty()) intent->AddField("package", std::move(package));
    return Wrap(std::move(intent));
}

// A Java object array: its elements are read through java.lang.reflect.Array.
class ObjectArray : public NativeObject {
public:
    // ArrayArg recognises an array by this C++ type, and the elements are const, so an array
    // handed out does not change.
    explicit ObjectArray(std::vector<std::string> elements)
        : NativeObject("java.lang.Object[]"), elements(std::move(elements)) {}
    const std::vector<std::string> elements;
};

// Wraps text as an object, not a plain string value, so the receiver gets the characters by
// calling toString.
NativeValue TextObject(std::string text) {
    auto object = std::make_shared<NativeObject>("java.lang.String");
    object->AddMethod("toString", [text](const NativeArgs&) { return NativeValue(text); });
    return Wrap(std::move(object));
}

NativeValue Extras() {
    auto profile = DeviceProfile::Current();
    // No launch extras gives a null value, while an empty list still gives a bundle, of size 0.
    if (!profile->push.launchExtras) return {};
    // The closures below outlive this function, so they share ownership of one copy. This keeps
    // size, keySet and get in agreement even if the profile is replaced.
    auto pairs = std::make_shared<const std::vector<std::pair<std::string, std::string>>>(*profile->push.launchExtras);
    auto extras = std::make_shared<NativeObject>("android.os.Bundle");
    extras->AddMethod("size", [pairs](const NativeArgs&) { return NativeValue(static_cast<int32_t>(pairs->size())); });
    extras->AddMethod("keySet", [pairs](const NativeArgs&) {
        auto set = std::make_shared<NativeObject>("java.util.Set");
        set->AddMethod("toArray", [pairs](const NativeArgs&) {
            std::vector<std::string> keys;
            for (const auto& [key, value] : *pairs) keys.push_back(key);
            return Wrap(std::make_shared<ObjectArray>(std::move(keys)));
        });
        return Wrap(std::move(set));
    });
    extras->AddMethod("get", [pairs](const NativeArgs& args) {
        std::string key = args.empty() ? std::string() : args[0].AsString();
        // The first match wins, while size and toArray count every pair: with (a, 1), (a, 2) the
        // size is 2 and get("a") gives 1.
        for (const auto& [k, value] : *pairs)
            if (k == key) return TextObject(value);
        return NativeValue();
    });
    return Wrap(std::move(extras));
}

std::shared_ptr<ObjectArray> ArrayArg(const NativeArgs& args) {
    auto array = args.empty() ? nullptr
                              : std::dynamic_pointer_cast<ObjectArray>(NativeBridge::StandIns().Unwrap(args[0].AsHandle()));
    // Reached for a missing argument as well as for an object of another type.
    if (!array) throw std::invalid_argument("java.lang.IllegalArgumentException: Argument is not an array");
    return array;
}

NativeValue Activity() {
    auto activity = std::make_shared<NativeObject>(CurrentActivity::ClassName);
    activity->AddMethod("getPackageManager", [](const NativeArgs&) {
        auto manager = std::make_shared<NativeObject>("android.content.pm.PackageManager");
        manager->AddMethod("getLaunchIntentForPackage", [](const NativeArgs& args) {
            std::string package = args.empty() ? std::string() : args[0].AsString();
            // A package that is not installed gives a null value, as on Android, so callers can
            // use this as an installed check.
            if (!DeviceProfile::Current()->IsInstalled(package)) return NativeValue();
            return NewIntent("android.intent.action.MAIN", package);
        });
        return Wrap(std::move(manager));
    });
    activity->AddMethod("getDisplayMetrics", [](const NativeArgs&) {
        auto profile = DeviceProfile::Current();
        // An unreadable display throws, so the caller meets an exception and not zero sizes.
        if (!profile->displayReadable) throw std::runtime_error("java.lang.IllegalStateException: no default display");
        auto metrics = std::make_shared<NativeObject>("android.util.DisplayMetrics");
        metrics->AddField("widthPixels", profile->display.width);
        metrics->AddField("heightPixels", profile->display.height);
        metrics->AddField("xdpi", profile->display.xdpi);
        metrics->AddField("ydpi", profile->display.ydpi);
        return Wrap(std::move(metrics));
    });
    activity->AddMethod("startActivity", [](const NativeArgs&) { return NativeValue(); });
    activity->AddMethod("getIntentExtras", [](const NativeArgs&) { return Extras(); });
    activity->AddMethod("getMemoryInfo", [](const NativeArgs&) {
        auto info = std::make_shared<NativeObject>("android.app.ActivityManager.MemoryInfo");
        // Widened before multiplying, because 4096 MB is 4,294,967,296 bytes, too many for 32
        // bits.
        info->AddField("totalMem", static_cast<int64_t>(DeviceProfile::Current()->memoryMb) * 1024 * 1024);
        return Wrap(std::move(info));
    });
    return Wrap(std::move(activity));
}

}  // namespace

void CurrentActivity::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddComputedField(Field, [] { return Activity(); });
    NativeBridge::StandIns().Register(std::move(cls));

    auto intent = std::make_shared<NativeClass>(IntentClassName);
    intent->AddStatic("<init>", [](const NativeArgs& args) { return NewIntent(args.empty() ? "" : args[0].AsString()); });
    NativeBridge::StandIns().Register(std::move(intent));

    auto array = std::make_shared<NativeClass>(ArrayClassName);
    array->AddStatic("getLength",
                     [](const NativeArgs& args) { return NativeValue(static_cast<int32_t>(ArrayArg(args)->elements.size())); });
    array->AddStatic("get", [](const NativeArgs& args) {
        auto a = ArrayArg(args);
        // An absent index becomes -1 and so fails the range check. With three elements, 0 to 2 are
        // accepted and 3 throws.
        int32_t i = args.size() > 1 ? args[1].AsInt(-1) : -1;
        if (i < 0 || static_cast<size_t>(i) >= a->elements.size())
            throw std::out_of_range("java.lang.ArrayIndexOutOfBoundsException: " + std::to_string(i));
        return TextObject(a->elements[i]);
    });
    NativeBridge::StandIns().Register(std::move(array));
}

}  // namespace platform
