// Cache ".meta" files as read from disk: any bytes parse or are refused, and what parses writes
// back to the same record with a plain extension.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/assets/AssetMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto meta = Strova::Assets::AssetMetadata::FromJson(text);
    if (!meta) return 0;
    if (!Strova::Assets::AssetMetadata::IsPlainExtension(meta->fileExtension)) std::abort();
    auto again = Strova::Assets::AssetMetadata::FromJson(meta->ToJson());
    if (!again || !(*again == *meta)) std::abort();
    return 0;
}
