// The device profile's `ads` member: the behaviour of the simulated ad networks per format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = "{\"ads\": " + std::string(reinterpret_cast<const char*>(data), size) + "\n}";
    auto loaded = platform::DeviceProfile::Parse(text, "fuzz");
    if (!loaded) return 0;
    const platform::AdsPeer& ads = loaded.profile->ads;
    // What was accepted is usable: chances in range, times from zero up.
    for (const platform::AdFormatPeer* f : {&ads.interstitial, &ads.rewarded, &ads.banner})
        if (!(f->fill >= 0 && f->fill <= 1) || !(f->showFail >= 0 && f->showFail <= 1) || !(f->loadLatencySeconds >= 0) ||
            !(f->revenue >= 0))
            __builtin_trap();
    return 0;
}
