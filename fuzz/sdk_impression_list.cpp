// The stored queue of impressions waiting for upload ("MP_IMP_LIST").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "sdk/AdImpressionTracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto list = Talvane::HyperCasual::AdImpressionTracker::DeserializeImpressions(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    // Only a queue that parsed is walked. Each impression is then dumped again, so values that
    // parsing let through must also survive being written.
    if (list)
        for (const auto& impression : *list) (void)engine::DumpJson(impression);
    return 0;
}
