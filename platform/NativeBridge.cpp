#include "platform/NativeBridge.h"

#include <atomic>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "platform/StandInPlatform.h"

namespace platform {
namespace {
// A function-local static is built on first use, so Active() can start from it whatever the order
// of static initialisation.
std::shared_ptr<StandInPlatform>& StandInInstance() {
    static auto standIns = std::make_shared<StandInPlatform>();
    return standIns;
}

std::atomic<std::shared_ptr<INativePlatform>>& Active() {
    static std::atomic<std::shared_ptr<INativePlatform>> active{StandInInstance()};
    return active;
}

NativeValue Checked(NativeResult r, const std::string& what) {
    if (r.Ok()) return std::move(r.value);
    engine::Console::Error("Native " + what + " failed: " + r.error);
    return {};
}
}  // namespace

NativeValue NativeBridge::CallStatic(const std::string& className, const std::string& method, const NativeArgs& args) {
    return Checked(Platform()->CallStatic(className, method, args), "call " + className + "." + method);
}

NativeValue NativeBridge::Call(NativeHandle object, const std::string& method, const NativeArgs& args) {
    return Checked(Platform()->Call(object, method, args), "call " + method);
}

NativeValue NativeBridge::GetStatic(const std::string& className, const std::string& field) {
    return Checked(Platform()->GetStatic(className, field), "field read " + className + "." + field);
}

NativeValue NativeBridge::Get(NativeHandle object, const std::string& field) {
    return Checked(Platform()->GetField(object, field), "field read " + field);
}

void NativeBridge::Release(NativeHandle object) { Platform()->Release(object); }

// A constructor that fails, or returns something other than an object, ends as handle 0 through
// AsHandle.
NativeHandle NativeBridge::New(const std::string& className, const NativeArgs& args) {
    return CallStatic(className, "<init>", args).AsHandle();
}

NativeHandle NativeBridge::CreateProxy(const std::string& interfaceName, ProxyHandler handler) {
    return Platform()->CreateProxy(interfaceName, std::move(handler));
}

void NativeBridge::PostMessage(std::string objectName, std::string method, std::string argument) {
    if (!engine::Engine::HasCurrent()) {
        engine::Console::Error("Native message " + method + " to '" + objectName + "' dropped: no engine is running");
        return;
    }
    engine::Engine::Current().PostMessage(std::move(objectName), std::move(method), std::move(argument));
}

// The returned shared pointer keeps the platform alive for the whole call, even if SetPlatform
// replaces it meanwhile.
std::shared_ptr<INativePlatform> NativeBridge::Platform() { return Active().load(); }

void NativeBridge::SetPlatform(std::shared_ptr<INativePlatform> platform) {
    Active().store(platform ? std::move(platform) : std::shared_ptr<INativePlatform>(StandInInstance()));
}

StandInPlatform& NativeBridge::StandIns() { return *StandInInstance(); }

void NativeBridge::Reset() {
    StandIns().Reset();
    SetPlatform(nullptr);
}

}  // namespace platform
