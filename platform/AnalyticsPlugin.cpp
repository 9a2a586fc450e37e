#include "platform/AnalyticsPlugin.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/EventLog.h"
#include "platform/DeviceProfile.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"
#include "platform/NativeReply.h"
#include "platform/StandInPlatform.h"

namespace platform {

namespace {

// An Android bundle: typed values by key, kept in the order they were first put.
class Bundle : public NativeObject {
public:
    Bundle() : NativeObject(AnalyticsPlugin::BundleClassName) {
        Put("putString", NativeValue::Kind::String);
        Put("putBoolean", NativeValue::Kind::Bool);
        Put("putInt", NativeValue::Kind::Int);
        Put("putLong", NativeValue::Kind::Long);
        Put("putFloat", NativeValue::Kind::Float);
        Put("putDouble", NativeValue::Kind::Double);
    }

    engine::Json Params() const {
        // Holding the lock for the whole walk keeps a put on another thread from moving the
        // entries while they are copied.
        std::lock_guard lock(_mutex);
        engine::Json params = engine::Json::object();
        for (const auto& [key, value] : _entries) params[key] = value.ToJson();
        return params;
    }

private:
    void Put(const char* method, NativeValue::Kind kind) {
        AddMethod(method, [this, method, kind](const NativeArgs& args) {
            // The kind has to match exactly, with no widening: putLong given an Int value throws
            // and stores nothing.
            if (args.size() != 2 || args[0].GetKind() != NativeValue::Kind::String || args[1].GetKind() != kind)
                throw std::invalid_argument(std::string("java.lang.IllegalArgumentException: ") + method);
            std::lock_guard lock(_mutex);
            const std::string key = args[0].AsString();
            // A repeated key keeps its first position and takes the new value: putting a=1, b=2,
            // a=3 leaves a=3, b=2. A plain map would lose that order.
            for (auto& entry : _entries)
                if (entry.first == key) {
                    entry.second = args[1];
                    return NativeValue();
                }
            _entries.emplace_back(key, args[1]);
            return NativeValue();
        });
    }

    mutable std::mutex _mutex;
    std::vector<std::pair<std::string, NativeValue>> _entries;
};

std::string TextArg(const NativeArgs& args, size_t i, const char* method) {
    if (i >= args.size() || args[i].GetKind() != NativeValue::Kind::String)
        throw std::invalid_argument(std::string("java.lang.IllegalArgumentException: ") + method + " takes a String");
    return args[i].AsString();
}

NativeValue LogEvent(const NativeArgs& args) {
    std::string name = TextArg(args, 0, "logEvent");
    engine::Json params = engine::Json::object();
    // An absent or null bundle is accepted and logs the event with an empty params object.
    if (args.size() > 1 && !args[1].IsNull()) {
        // The cast gives null for a handle to another kind of object, so such a call throws before
        // an event is emitted.
        auto bundle = std::dynamic_pointer_cast<Bundle>(NativeBridge::StandIns().Unwrap(args[1].AsHandle()));
        if (!bundle) throw std::invalid_argument("java.lang.IllegalArgumentException: logEvent takes a Bundle");
        params = bundle->Params();
    }
    engine::EventLog::Emit("analytics", {{"event", name}, {"params", std::move(params)}});
    return {};
}

NativeValue SetUserProperty(const NativeArgs& args) {
    std::string name = TextArg(args, 0, "setUserProperty");
    // A missing value is logged as an empty string, whereas a missing name throws in TextArg.
    std::string value = args.size() > 1 ? args[1].AsString() : std::string();
    engine::EventLog::Emit("analytics", {{"property", name}, {"value", value}});
    return {};
}

NativeValue GetAppInstanceId(const NativeArgs&) {
    auto profile = DeviceProfile::Current();
    NativeReply::Message(profile->analytics.latencySeconds, AnalyticsPlugin::ReceiverName, "AppInstanceIdReceived",
                         profile->analytics.appInstanceId);
    return {};
}

}  // namespace

void AnalyticsPlugin::Install() {
    auto bundle = std::make_shared<NativeClass>(BundleClassName);
    bundle->AddStatic("<init>", [](const NativeArgs&) { return NativeValue(NativeBridge::StandIns().Wrap(std::make_shared<Bundle>())); });
    NativeBridge::StandIns().Register(std::move(bundle));

    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddStatic("logEvent", LogEvent);
    cls->AddStatic("setUserProperty", SetUserProperty);
    cls->AddStatic("setConsent", [](const NativeArgs&) { return NativeValue(); });
    cls->AddStatic("getAppInstanceId", GetAppInstanceId);
    cls->AddStatic("registerNotification", [](const NativeArgs&) { return NativeValue(); });
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
