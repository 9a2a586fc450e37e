#pragma once
#include <functional>
#include <string>

namespace platform {

// The device's advertising identifier, asked for as an app asks the engine: the answer (the
// identifier, whether ad tracking is enabled, an error text) comes in a later frame on the main
// thread, or the request is refused at once. The default device answers from the device profile's
// ad tracking. Every request is journaled; the identifier itself is not. Main thread.
class AdvertisingIdentifier {
public:
    using Callback =
        std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& errorMessage)>;
    // Takes a request: true when it will call back, false when it cannot serve it.
    using Device = std::function<bool(Callback callback)>;

    // False when the device refused the request (the callback then never runs).
    static bool RequestAdvertisingIdentifierAsync(Callback callback);
    // Replaces how the current engine's device answers (tests); empty goes back to the profile.
    static void SetDevice(Device device);
};

}  // namespace platform
