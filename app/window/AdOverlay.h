#pragma once
#include <cstdint>
#include <map>
#include <string>

struct ImFont;

// The ads on the screen, drawn over the game, the simulated networks' and the house ads' alike: a
// full-screen ad as a card (its format, the creative when it has one or a video's poster with its
// progress, the advertiser or the page's title, a countdown to the close button or the video's
// end, the close button once offered), which takes every press while it is up; the banner as a
// strip at the bottom centre, 320 × 50 in proportion. A click on the close button is `ad close`,
// elsewhere on the card `ad click`, on the strip `banner click`. ImGui frame only.
class AdOverlay {
public:
    ~AdOverlay();
    // font: the text's font, or null for ImGui's current one. True when a person's click reached
    // an ad this frame (its link may open a browser).
    bool Draw(ImFont* font);
    // A full-screen ad is up: the pointer is the card's, not the game's.
    static bool TakesPointer();

private:
    // The decoded creative as a texture; 0 when it is no image the engine decodes.
    uint32_t Texture(const std::string& path, float& aspect);

    struct Loaded {
        uint32_t texture = 0;
        float aspect = 1;
    };
    std::map<std::string, Loaded> _textures;
};
