/*
 * Holds an image's pixels in memory and replaces them with those decoded from a compressed file.
 * LoadImage checks the header, then decodes, and writes the members last.
 */
#include "engine/Texture2D.h"

#include <climits>

#include <stb/stb_image.h>  // implemented in StbImage.cpp

namespace engine {

// Sides below 1 become 1: (0, 5) gives 1 × 5 and 20 zero bytes.
Texture2D::Texture2D(int width, int height)
    : _width(width > 0 ? width : 1), _height(height > 0 ? height : 1),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0) {}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a hostile size is refused before anything is allocated for it.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) return false;
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) return false;
    // The last argument asks for four channels whatever the file has, which the size computed
    // below relies on.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!decoded) return false;
    _width = w;
    _height = h;
    _pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    return true;
}

void Texture2D::Release() {
    _width = 0;
    _height = 0;
    _pixels = {};
}

}  // namespace engine
