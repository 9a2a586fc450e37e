// Image bytes as downloaded: decoded into a texture no larger than the limit, or refused.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Texture2D texture;
    if (!texture.LoadImage(std::span<const uint8_t>(data, size))) return 0;
    if (texture.Width() > engine::Texture2D::MaxSide || texture.Height() > engine::Texture2D::MaxSide ||
        texture.Pixels().size() != static_cast<size_t>(texture.Width()) * texture.Height() * 4)
        std::abort();
    return 0;
}
