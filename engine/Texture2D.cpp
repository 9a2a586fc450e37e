#include "engine/Texture2D.h"

#include <algorithm>
#include <climits>

#include <stb/stb_image.h>  // implemented in StbImage.cpp

namespace engine {

Texture2D::Texture2D(int width, int height)
    : _width(width > 0 ? width : 1), _height(height > 0 ? height : 1),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0) {}

namespace {

// The decoder builds each Huffman table of a JPEG into room for 256 codes without checking that
// the table's 16 code counts add up to no more: a hostile file writes past the table. Every place
// the decoder could take for a table definition (a 0xFF 0xC4 marker, wherever it stands: the
// decoder also hunts for markers through junk) is checked here the way the decoder would read it.
bool JpegHuffmanTablesFit(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes[0] != 0xFF) return true;  // not a JPEG (its start may be padded with 0xFF)
    auto at = [&](size_t i) -> int { return i < bytes.size() ? bytes[i] : 0; };  // zeros past the end, as the decoder reads
    for (size_t p = 0; p + 1 < bytes.size(); ++p) {
        if (bytes[p] != 0xFF || bytes[p + 1] != 0xC4) continue;
        size_t i = p + 2;
        long left = (at(i) << 8 | at(i + 1)) - 2;
        i += 2;
        while (left > 0 && i < bytes.size()) {
            ++i;  // table class and id
            int codes = 0;
            for (int n = 0; n < 16; ++n) codes += at(i++);
            if (codes > 256) return false;
            i += static_cast<size_t>(codes);
            left -= 17 + codes;
        }
    }
    return true;
}

// The decoder reserves room for a PNG's image data as each chunk's length says, before reading it:
// a few hostile bytes would ask for gigabytes. A chunk longer than what is left is refused first.
bool PngChunksFit(std::span<const uint8_t> bytes) {
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(Signature, Signature + 8, bytes.begin())) return true;  // not a PNG
    for (size_t p = 8; p + 8 <= bytes.size();) {
        const uint64_t length = uint64_t{bytes[p]} << 24 | uint64_t{bytes[p + 1]} << 16 | uint64_t{bytes[p + 2]} << 8 | bytes[p + 3];
        if (length > bytes.size() - p - 8) return false;
        p += 8 + static_cast<size_t>(length) + 4;  // length and type, data, checksum
    }
    return true;
}

}  // namespace

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    if (!JpegHuffmanTablesFit(bytes) || !PngChunksFit(bytes)) return false;
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a hostile size is refused before anything is allocated for it.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) return false;
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) return false;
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
