// The device and peer profile given with --device.
#include "FuzzSupport.h"
#include "platform/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DeviceProfile::Parse(std::string(fuzz::Text(data, size)), "fuzz");
    return 0;
}
