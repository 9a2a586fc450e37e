// The attribution SDK's conversion-data text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/AppsFlyerProvider.h"

// Neither the parsed result nor the error text is checked, so a run fails only if the parsing
// itself breaks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)Talvane::HyperCasual::AppsFlyerProvider::ParseConversionData(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
