// The SDK's local configuration: a property list that must hold a dictionary.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/native/AndroidConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto configuration =
        Strova::Native::AndroidConfiguration::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (configuration)
        for (auto it = configuration->begin(); it != configuration->end(); ++it)
            (void)Strova::Native::AndroidConfiguration::Text(*configuration, it.key());
    return 0;
}
