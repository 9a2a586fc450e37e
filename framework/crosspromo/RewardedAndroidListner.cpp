/*
 * Receives the web view's Java callbacks and passes them to RewardedController on the main thread.
 * The constructor creates the proxy whose lambda filters by method name, and the destructor
 * releases it. The lambda captures nothing of the listener and calls a static method, so an event
 * already queued does not depend on the listener still existing.
 */
#include "framework/crosspromo/RewardedAndroidListner.h"

#include "engine/Console.h"
#include "framework/core/utility/ThreadUtility.h"
#include "framework/crosspromo/RewardedController.h"
#include "platform/NativeBridge.h"
#include "platform/WebViews.h"

namespace Strova::CrossPromo {

RewardedAndroidListner::RewardedAndroidListner()
    : _handle(platform::NativeBridge::CreateProxy(
          platform::WebViews::ListenerInterface,
          [](const std::string& method, const platform::NativeArgs& args) -> platform::NativeValue {
              if (method == "OnAdEventReceived") {
                  // Arguments the Java side leaves out read as empty strings.
                  auto text = [&](size_t i) { return i < args.size() ? args[i].AsString() : std::string(); };
                  OnAdEventReceived(text(0), text(1), text(2));
              }
              return {};
          })) {}

RewardedAndroidListner::~RewardedAndroidListner() {
    if (_handle) platform::NativeBridge::Release(_handle);
}

void RewardedAndroidListner::OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
    engine::Console::Info("ENTER callback OnAndroidAdEventReceived: " + adId + " " + eventId + " " + data);
    Utility::ThreadUtility::ExecuteOnMainThread(
        [adId, eventId, data] { RewardedController::HandleAdEvent(adId, eventId, data); });
}

}  // namespace Strova::CrossPromo
