/*
 * Draws the banner and full-screen page held by WebViews onto ImGui's foreground list, above the
 * ImGui windows. Nothing here is an ImGui widget, so presses are tested by hand against the drawn
 * rectangles and passed back to WebViews. Draw handles the banner, then the card, and asks for the
 * state again each frame. Pictures come from a texture cache keyed by path, which lasts as long as
 * the view.
 */
#include "app/window/HouseAdView.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/window/Gl.h"
#include "engine/FileIO.h"
#include "engine/Texture2D.h"
#include "platform/WebViews.h"

namespace {
constexpr float TitleSize = 24;
constexpr float LabelSize = 15;

// True just in the frame the button goes down, so holding it does not repeat the click. The edges
// belong to the rectangle.
bool Clicked(ImVec2 min, ImVec2 max) {
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return false;
    ImVec2 m = ImGui::GetIO().MousePos;
    return m.x >= min.x && m.x <= max.x && m.y >= min.y && m.y <= max.y;
}

// The creative fitted into the box, centred.
void Picture(ImDrawList& draw, uint32_t texture, float aspect, ImVec2 min, ImVec2 max) {
    const float w = max.x - min.x, h = max.y - min.y;
    // A 300 by 200 box and aspect 1 first give a height of 300, which is too tall, so the picture
    // becomes 200 by 200 with 50 free on either side.
    float pw = w, ph = w / aspect;
    if (ph > h) {
        ph = h;
        pw = h * aspect;
    }
    ImVec2 at{min.x + (w - pw) / 2, min.y + (h - ph) / 2};
    draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), at, {at.x + pw, at.y + ph});
}
}  // namespace

// The GL context that made the textures must still be current here.
HouseAdView::~HouseAdView() {
    for (auto& [path, loaded] : _textures)
        if (loaded.texture) glDeleteTextures(1, &loaded.texture);
}

bool HouseAdView::TakesPointer() { return platform::WebViews::FullScreen().has_value(); }

uint32_t HouseAdView::Texture(const std::string& path, float& aspect) {
    auto it = _textures.find(path);
    // Failures are cached as texture 0 as well, so a bad or absent file costs one read instead of
    // one per frame.
    if (it == _textures.end()) {
        Loaded loaded;
        auto bytes = engine::ReadFile(path);
        engine::Texture2D image;
        if (bytes && image.LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})) {
            glGenTextures(1, &loaded.texture);
            glBindTexture(GL_TEXTURE_2D, loaded.texture);
            // With a single mipmap level uploaded, GL's default minifying filter would leave the
            // texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.Pixels().data());
            loaded.aspect = image.Height() > 0 ? static_cast<float>(image.Width()) / static_cast<float>(image.Height()) : 1;
        }
        it = _textures.emplace(path, loaded).first;
    }
    aspect = it->second.aspect;
    return it->second.texture;
}

bool HouseAdView::Draw(ImFont* font) {
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList& draw = *ImGui::GetForegroundDrawList();
    if (!font) font = ImGui::GetFont();
    bool personClicked = false;

    if (auto banner = platform::WebViews::Banner(); banner && banner->visible) {
        // At 1280 wide, 90 % is 1152, cut to 640, which makes the strip 100 tall.
        const float width = std::min(io.DisplaySize.x * 0.9f, 640.0f), height = width * 50 / 320;
        ImVec2 min{(io.DisplaySize.x - width) / 2, io.DisplaySize.y - height - 8}, max{min.x + width, min.y + height};
        draw.AddRectFilled(min, max, IM_COL32(250, 250, 252, 245), 6);
        float aspect = 1;
        if (uint32_t texture = banner->isImage ? Texture(banner->contentPath, aspect) : 0)
            Picture(draw, texture, aspect, {min.x + 4, min.y + 4}, {min.x + height - 4, max.y - 4});
        // The second limit shrinks the text on narrow screens so that it stays inside the strip.
        const float text = std::min(LabelSize * 1.3f, height * 0.4f);
        draw.AddText(font, text, {min.x + height + 6, min.y + (height - text) / 2}, IM_COL32(30, 40, 60, 255), banner->title.c_str());
        draw.AddText(font, LabelSize * 0.8f, {max.x - 26, min.y + 2}, IM_COL32(120, 120, 130, 255), "Ad");
        // The card covers the strip while a full-screen page is up, so the strip must not react to
        // the same press.
        if (Clicked(min, max) && !TakesPointer()) personClicked = platform::WebViews::ClickBanner();
    }

    auto ad = platform::WebViews::FullScreen();
    if (!ad) return personClicked;
    draw.AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(10, 15, 25, 200));
    // A 1280 by 720 screen gives 560 by 576: the width limit applies first, then 80 % of the
    // height beats 1.5 times the width.
    const float width = std::min(io.DisplaySize.x * 0.86f, 560.0f), height = std::min(io.DisplaySize.y * 0.8f, width * 1.5f);
    ImVec2 min{(io.DisplaySize.x - width) / 2, (io.DisplaySize.y - height) / 2}, max{min.x + width, min.y + height};
    draw.AddRectFilled(min, max, IM_COL32(255, 255, 255, 250), 14);
    ImVec2 pictureMin{min.x + 16, min.y + 56}, pictureMax{max.x - 16, max.y - 80};
    float aspect = 1;
    // An image that fails to decode yields 0 and is shown as a video poster below.
    uint32_t texture = ad->isImage ? Texture(ad->contentPath, aspect) : 0;
    if (texture) {
        Picture(draw, texture, aspect, pictureMin, pictureMax);
    } else {
        // A video: its poster, and how far it has played.
        draw.AddRectFilled(pictureMin, pictureMax, IM_COL32(40, 60, 90, 255), 8);
        ImVec2 c{(pictureMin.x + pictureMax.x) / 2, (pictureMin.y + pictureMax.y) / 2};
        draw.AddTriangleFilled({c.x - 22, c.y - 28}, {c.x - 22, c.y + 28}, {c.x + 30, c.y}, IM_COL32(255, 255, 255, 220));
        // A rewarded page measures its bar against the video, any other against the wait for its
        // close button. A length of zero shows a full bar and avoids the division.
        const double length = ad->view == "rewarded" ? ad->videoSeconds : ad->closeAfterSeconds;
        const float played = length > 0 ? static_cast<float>(std::clamp(platform::WebViews::SecondsShown() / length, 0.0, 1.0)) : 1;
        draw.AddRectFilled({pictureMin.x, pictureMax.y - 6}, {pictureMin.x + (pictureMax.x - pictureMin.x) * played, pictureMax.y},
                           IM_COL32(90, 200, 130, 255));
    }
    draw.AddText(font, LabelSize, {min.x + 18, min.y + 18}, IM_COL32(120, 120, 130, 255),
                 ad->view == "rewarded" ? "Sponsored video" : "Sponsored");
    // The measured width stops at the limit, so a very long title still starts at least 16 pixels
    // inside the card instead of left of it.
    ImVec2 titleSize = font->CalcTextSizeA(TitleSize, width - 32, 0, ad->title.c_str());
    draw.AddText(font, TitleSize, {min.x + (width - titleSize.x) / 2, max.y - 62}, IM_COL32(25, 35, 55, 255), ad->title.c_str());

    ImVec2 closeMin{max.x - 46, min.y + 10}, closeMax{max.x - 10, min.y + 46};
    if (ad->closeOffered) {
        draw.AddCircleFilled({closeMin.x + 18, closeMin.y + 18}, 17, IM_COL32(40, 50, 70, 230));
        draw.AddText(font, TitleSize, {closeMin.x + 11, closeMin.y + 4}, IM_COL32(255, 255, 255, 255), "x");
    } else if (ad->view == "rewarded") {
        char left[32];
        // Whole seconds, rounded: 30 seconds of video with 12.4 shown reads "18 s". The max keeps
        // a late frame from showing a negative time.
        std::snprintf(left, sizeof left, "%.0f s", std::max(0.0, ad->videoSeconds - platform::WebViews::SecondsShown()));
        draw.AddText(font, LabelSize, {closeMin.x - 4, closeMin.y + 8}, IM_COL32(120, 120, 130, 255), left);
    }
    // The close box lies inside the card, so it must be tested first or closing would count as a
    // click on the ad. Until closing is offered, a press in that corner does go to the ad.
    if (ad->closeOffered && Clicked(closeMin, closeMax)) platform::WebViews::CloseFullScreen();
    else if (Clicked(min, max)) personClicked = platform::WebViews::ClickFullScreen();
    return personClicked;
}
