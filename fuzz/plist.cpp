// The SDK's local configuration as a property list, XML or binary.
#include "FuzzSupport.h"
#include "engine/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto value = engine::ParsePlist(fuzz::Text(data, size), &error)) engine::DumpJson(*value);
    return 0;
}
