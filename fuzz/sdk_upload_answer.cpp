// The impression endpoint's answer to an upload.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/AdImpressionTracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)Talvane::HyperCasual::AdImpressionTracker::ParseAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
