#pragma once

struct ImFont;

// What the simulated ad networks put on the screen, drawn over the game: a full-screen ad as a
// card (advertiser, format, a countdown to the close button or the video's end, the close button
// once offered; a click elsewhere on the card is a tap on the ad) and the banner as a strip at the
// bottom centre (a click on it is a tap on the banner). ImGui frame only.
class AdOverlay {
public:
    // font: the text's font, or null for ImGui's current one.
    static void Draw(ImFont* font);
    // A full-screen ad is up: the pointer is the card's, not the game's.
    static bool TakesPointer();
};
