// Writes the images the app ships in streaming assets: small PNG cards drawn from fixed shapes
// and colours, so a run writes the same bytes every time.
//
//   popit_imagegen <StreamingAssets folder>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    void Fill(Rgba c) {
        for (auto& p : pixels) p = c;
    }
    void Disc(double cx, double cy, double radius, Rgba c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void Band(int y0, int y1, Rgba c) {
        for (int y = y0; y < y1 && y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    bool Save(const std::filesystem::path& file) const {
        return stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
    }

    int width, height;
    std::vector<Rgba> pixels;
};

// A welcome card: a sky band, a sea band and a row of pop-it bubbles.
Canvas WelcomeCard() {
    Canvas c(128, 64);
    c.Fill({120, 200, 250, 255});
    c.Band(44, 64, {40, 120, 200, 255});
    const Rgba bubbles[] = {{250, 90, 120, 255}, {255, 200, 60, 255}, {120, 220, 120, 255}, {170, 120, 250, 255}};
    for (int i = 0; i < 4; ++i) c.Disc(22 + i * 28, 30, 10, bubbles[i]);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: popit_imagegen <StreamingAssets folder>\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    if (!WelcomeCard().Save(out / "welcome_card.png")) {
        std::cerr << "popit_imagegen: cannot write " << (out / "welcome_card.png") << "\n";
        return 1;
    }
    return 0;
}
