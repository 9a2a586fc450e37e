#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// An image in memory: RGBA, 8 bits a channel, rows from the top.
class Texture2D {
public:
    // Larger images are refused: they would not fit the memory budget of a phone's texture.
    static constexpr int MaxSide = 4096;

    Texture2D(int width = 2, int height = 2);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    // Decodes a PNG or JPEG into this texture. False, with the texture unchanged, when the bytes
    // are no such image or a side is larger than MaxSide.
    bool LoadImage(std::span<const uint8_t> bytes);
    // Frees the pixels: the texture is 0 × 0 from now on (its bundle was unloaded with its objects).
    void Release();

private:
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
