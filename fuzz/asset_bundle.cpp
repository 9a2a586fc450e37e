// Asset bundle archives as downloaded: any bytes load as a bundle or are refused.
#include <cstdint>
#include <span>

#include "engine/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bundle = engine::AssetBundle::LoadFromMemory(std::span<const uint8_t>(data, size));
    if (!bundle) return 0;
    for (const auto& path : bundle->GetAllAssetNames()) {
        (void)bundle->LoadBytes(path);
        (void)bundle->LoadTexture(path);
    }
    bundle->Unload(true);
    return 0;
}
