// The remote-configuration plugin's JSON reply.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/FirebaseRemoteConfig.h"

// The text is passed as a view with its length, so it needs no closing zero and may hold zero
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)Talvane::HyperCasual::FirebaseRemoteConfig::ParseJsonValues(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
