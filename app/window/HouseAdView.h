#pragma once
#include <cstdint>
#include <map>
#include <string>

struct ImFont;

// The house ads the web views have on screen, as the window shows them: a full-screen one as a
// card over the game (the creative, or for a video a poster with its progress; the page's title;
// the close button once it is offered) and the banner as a strip at the bottom centre, 320 × 50
// in proportion. A click on the card or the strip is a click on the ad, on the button a close.
// ImGui frame only.
class HouseAdView {
public:
    ~HouseAdView();
    // True when a person's click reached a house ad this frame (its link may open a browser).
    bool Draw(ImFont* font);
    // A full-screen house ad is up: the game beneath does not get the pointer.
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
