/*
 * Hands each identifier request to the device kept for the current engine and journals whether it
 * was taken. Unless another device has been set, the answer is put on the engine's scheduler with
 * zero delay, so the callback runs from the scheduler and not inside the request.
 */
#include "platform/AdvertisingIdentifier.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"

namespace platform {

namespace {
constexpr const char* Target = "AdvertisingIdentifier";
constexpr const char* Method = "RequestAdvertisingIdentifierAsync";

bool AnswerFromProfile(AdvertisingIdentifier::Callback callback) {
    // Without an engine there is no scheduler to answer from, so the request is refused and the
    // callback dropped.
    if (!engine::Engine::HasCurrent()) return false;
    // Read at answer time, as the device would; timers die with their engine.
    engine::Engine::Current().GetScheduler().After(
        0,
        [callback = std::move(callback)] {
            AdTracking tracking = DeviceProfile::Current()->adTracking;
            callback(tracking.id, tracking.enabled, {});
        },
        true);
    return true;
}

EngineScoped<AdvertisingIdentifier::Device>& Devices() {
    static EngineScoped<AdvertisingIdentifier::Device> devices(
        [] { return std::make_shared<AdvertisingIdentifier::Device>(AnswerFromProfile); });
    return devices;
}
}  // namespace

bool AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(Callback callback) {
    auto device = Devices().Get();
    // A missing device, an empty function and a device returning false all count as a refusal.
    bool taken = device && *device && (*device)(std::move(callback));
    Journal::Record(Target, Method, {}, taken ? std::string() : std::string("refused"));
    return taken;
}

void AdvertisingIdentifier::SetDevice(Device device) {
    Devices().Set(std::make_shared<Device>(device ? std::move(device) : Device(AnswerFromProfile)));
}

}  // namespace platform
