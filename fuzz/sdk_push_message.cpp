// A message from the push plugin ("OnMessageReceived" with its JSON text).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Console.h"
#include "framework/native/AndroidFirebaseMessagingService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto service = std::make_shared<TLSDK::FirebaseMessaging::Android::AndroidFirebaseMessagingService>();
    service->OnMessageReceived(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)service->GetData();
    return 0;
}
