#pragma once
#include <string>

#include "platform/NativeValue.h"

namespace Strova::CrossPromo {

// The Java listener the rewarded web view reports to, as an interface proxy. The web view calls
// it on a thread of its own: the proxy only logs the call and hands the event to the main thread,
// where the rewarded controller changes its ads. Its handle is released with it.
class RewardedAndroidListner {
public:
    RewardedAndroidListner();
    ~RewardedAndroidListner();
    RewardedAndroidListner(const RewardedAndroidListner&) = delete;
    RewardedAndroidListner& operator=(const RewardedAndroidListner&) = delete;

    platform::NativeHandle Handle() const { return _handle; }
    // The proxy's method, from any thread.
    static void OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data);

private:
    platform::NativeHandle _handle;
};

}  // namespace Strova::CrossPromo
