#pragma once

struct ImFont;

// The device's privacy popup as the window shows it: the title, the text, the two links (a click
// opens them) and the accept button. There is no way to refuse; clicking beside the popup shows
// its cancel message. Drawn over everything while the popup is up; ImGui frame only.
class PrivacyModal {
public:
    // font: the text's font, or null for ImGui's current one.
    static void Draw(ImFont* font);
};
