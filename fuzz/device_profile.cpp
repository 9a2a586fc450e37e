// The device profile (--device), with the members of the SDK's stand-ins and peers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto loaded = platform::DeviceProfile::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (loaded) (void)loaded.profile->IsoCountry();
    return 0;
}
