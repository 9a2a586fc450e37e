#pragma once

struct ImFont;

// A slim bar along the window's top edge while asset downloads run: the first download's name
// (and variant) with its percent, and how many more run. Nothing while none runs. ImGui frame only.
class DownloadBar {
public:
    static void Draw(ImFont* font);
};
