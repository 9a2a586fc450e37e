/*
 * Draws the current banner and full-screen ad with ImGui and turns presses into calls on AdScreen.
 * Each frame Draw reads both ads afresh, so the ad state lives in AdScreen and this class keeps
 * just its textures. The banner comes first, then the card over a dimmed screen, with its close
 * button handled before its body. Creatives go through Texture, which decodes a path once and
 * keeps the result until the destructor.
 */
#include "app/window/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/window/Gl.h"
#include "engine/FileIO.h"
#include "engine/Texture2D.h"
#include "platform/AdScreen.h"

namespace {

using platform::AdScreen;
using platform::BannerAd;
using platform::FullScreenAd;

constexpr ImU32 CardColour = IM_COL32(250, 248, 240, 255);
constexpr ImU32 InkColour = IM_COL32(35, 40, 55, 255);
constexpr ImU32 AccentColour = IM_COL32(240, 120, 40, 255);
constexpr ImU32 BannerColour = IM_COL32(40, 70, 120, 240);
constexpr ImU32 PosterColour = IM_COL32(40, 60, 90, 255);
constexpr ImU32 ProgressColour = IM_COL32(90, 200, 130, 255);

// Any format other than "rewarded" is labelled as an interstitial.
std::string FormatText(const std::string& format) { return format == "rewarded" ? "Rewarded video" : "Interstitial"; }

void Centered(ImDrawList& draw, ImFont* font, float size, float y, float left, float right, ImU32 colour,
              const std::string& text) {
    // The huge width limit keeps the text on one line. Text wider than the span starts at left and
    // runs past right, because the spare room is held at zero or more.
    ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    draw.AddText(font, size, {left + std::max(0.0f, right - left - extent.x) / 2, y}, colour, text.c_str());
}

// The creative fitted into the box, centred.
void Picture(ImDrawList& draw, uint32_t texture, float aspect, ImVec2 min, ImVec2 max) {
    const float w = max.x - min.x, h = max.y - min.y;
    // Fits by width first, then by height if that is too tall. In a 100 by 80 box, aspect 2 gives
    // 100 by 50, moved down 15; aspect 0.5 would be 200 tall, so it becomes 40 by 80, moved right
    // 30.
    float pw = w, ph = w / aspect;
    if (ph > h) {
        ph = h;
        pw = h * aspect;
    }
    ImVec2 at{min.x + (w - pw) / 2, min.y + (h - ph) / 2};
    draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), at, {at.x + pw, at.y + ph});
}

// A video's poster: a play mark and how far it has played.
void Poster(ImDrawList& draw, ImVec2 min, ImVec2 max, float played) {
    draw.AddRectFilled(min, max, PosterColour, 8);
    ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
    draw.AddTriangleFilled({c.x - 22, c.y - 28}, {c.x - 22, c.y + 28}, {c.x + 30, c.y}, IM_COL32(255, 255, 255, 220));
    draw.AddRectFilled({min.x, max.y - 6}, {min.x + (max.x - min.x) * played, max.y}, ProgressColour);
}

std::string Countdown(const FullScreenAd& ad) {
    // Rounded up, so 0.2 seconds still reads as 1 and the count reaches 0 just when the time is
    // over.
    const int left = static_cast<int>(std::ceil(ad.secondsLeft));
    // An unearned reward is handled first because its text depends on whether closing is already
    // possible. An interstitial whose close button is offered falls through to the empty text,
    // which Draw leaves out.
    if (ad.format == "rewarded" && !ad.rewardEarned)
        return ad.closeOffered ? "Reward in " + std::to_string(left) + " s (closing now forfeits it)"
                               : "Video ends in " + std::to_string(static_cast<int>(std::ceil(ad.videoSecondsLeft))) +
                                     " s - close in " + std::to_string(left) + " s";
    if (ad.format == "rewarded") return "Reward earned";
    if (!ad.closeOffered) return "Close in " + std::to_string(left) + " s";
    return {};
}

}  // namespace

// Deleting textures needs the GL context that made them to be current, so this must be destroyed
// before the context.
AdOverlay::~AdOverlay() {
    for (auto& [path, loaded] : _textures)
        if (loaded.texture) glDeleteTextures(1, &loaded.texture);
}

bool AdOverlay::TakesPointer() { return AdScreen::FullScreen().has_value(); }

uint32_t AdOverlay::Texture(const std::string& path, float& aspect) {
    auto it = _textures.find(path);
    // A file that cannot be read or decoded is stored too, with texture 0, so it is not read again
    // on every frame. A file that changes under the same path is therefore not picked up.
    if (it == _textures.end()) {
        Loaded loaded;
        auto bytes = engine::ReadFile(path);
        engine::Texture2D image;
        if (bytes && image.LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})) {
            glGenTextures(1, &loaded.texture);
            glBindTexture(GL_TEXTURE_2D, loaded.texture);
            // Just one mipmap level is uploaded, and GL's default minifying filter expects a full
            // chain; without this the texture would be incomplete and not sample properly.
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

bool AdOverlay::Draw(ImFont* font) {
    if (!font) font = ImGui::GetFont();
    if (!font) return false;
    // Pushed before the size is read, so size belongs to this font. Both ways out below must pop
    // it again.
    ImGui::PushFont(font);
    ImGuiIO& io = ImGui::GetIO();
    const float size = ImGui::GetFontSize();
    bool personClicked = false;

    if (std::optional<BannerAd> banner = AdScreen::Banner()) {
        // Keeps the 320 to 50 shape on narrow screens: a width of 160 gives a height of 25.
        const float w = std::min(320.0f, io.DisplaySize.x), h = 50.0f * w / 320.0f;
        const ImVec2 min{(io.DisplaySize.x - w) / 2, io.DisplaySize.y - h}, max{min.x + w, min.y + h};
        ImGui::SetNextWindowPos(min);
        ImGui::SetNextWindowSize({w, h});
        ImGui::Begin("###ad_banner", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBackground);
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.AddRectFilled(min, max, BannerColour, 4);
        float aspect = 1, textLeft = min.x;
        // The picture gets a square at the left end, and the text is then centred in what remains.
        // Without a texture the text starts at the strip's edge.
        if (uint32_t texture = banner->isImage ? Texture(banner->creative, aspect) : 0) {
            Picture(draw, texture, aspect, {min.x + 4, min.y + 4}, {min.x + h - 4, max.y - 4});
            textLeft = min.x + h;
        }
        draw.AddRectFilled({max.x - 30, min.y + 6}, {max.x - 6, min.y + 20}, AccentColour, 3);
        draw.AddText(font, size * 0.7f, {max.x - 27, min.y + 7}, IM_COL32_WHITE, "Ad");
        Centered(draw, font, size, min.y + (h - size) / 2, textLeft, max.x - 30, IM_COL32_WHITE,
                 banner->advertiser + " - play now");
        ImGui::SetCursorScreenPos(min);
        // A press does not count while a full-screen ad is up, as the card lies over the strip. An
        // empty result from ClickBanner is what counts as a click that reached the ad.
        if (ImGui::InvisibleButton("###ad_banner_body", {w, h}) && !TakesPointer())
            personClicked = AdScreen::ClickBanner().empty();
        ImGui::End();
    }

    std::optional<FullScreenAd> ad = AdScreen::FullScreen();
    if (!ad) {
        ImGui::PopFont();
        return personClicked;
    }
    const bool pictured = !ad->creative.empty();  // a house ad's creative; a network's card is its text
    // On a 1280 by 720 screen the width is 896 cut to 560; the height is 576 with a creative, or
    // 432 cut to 420 without.
    const float w = std::clamp(io.DisplaySize.x * 0.7f, 240.0f, 560.0f);
    const float h = std::clamp(io.DisplaySize.y * (pictured ? 0.8f : 0.6f), 220.0f, pictured ? 640.0f : 420.0f);
    const ImVec2 min{(io.DisplaySize.x - w) / 2, (io.DisplaySize.y - h) / 2}, max{min.x + w, min.y + h};

    // A window of its own over everything, so the card takes every press while it is up.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowBgAlpha(0);
    ImGui::Begin("###ad_card", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(10, 15, 25, 170));
    // Later shapes cover earlier ones in a draw list, so the order is veil, card, title bar, then
    // contents.
    draw.AddRectFilled(min, max, CardColour, 16);
    draw.AddRectFilled(min, {max.x, min.y + 44}, AccentColour, 16, ImDrawFlags_RoundCornersTop);
    Centered(draw, font, size, min.y + 12, min.x, max.x, IM_COL32_WHITE, "Ad - " + FormatText(ad->format));

    if (pictured) {
        const ImVec2 pictureMin{min.x + 16, min.y + 56}, pictureMax{max.x - 16, max.y - size * 5.5f};
        float aspect = 1;
        // An image that did not decode also returns 0 and gets the poster instead.
        if (uint32_t texture = ad->isImage ? Texture(ad->creative, aspect) : 0)
            Picture(draw, texture, aspect, pictureMin, pictureMax);
        else Poster(draw, pictureMin, pictureMax, static_cast<float>(ad->played));
        Centered(draw, font, size * 1.5f, max.y - size * 4.8f, min.x, max.x, InkColour, ad->advertiser);
    } else {
        Centered(draw, font, size * 1.8f, min.y + h * 0.35f, min.x, max.x, InkColour, ad->advertiser);
        Centered(draw, font, size, min.y + h * 0.35f + size * 2.4f, min.x, max.x, InkColour, "Tap to find out more");
    }
    if (std::string countdown = Countdown(*ad); !countdown.empty())
        Centered(draw, font, size, max.y - size * 2.2f, min.x, max.x, InkColour, countdown);

    // The close button once offered; a press anywhere else on the card is a tap on the ad.
    const float r = 14;
    const ImVec2 closeCentre{max.x - r - 10, min.y + 22};
    bool onClose = false;
    if (ad->closeOffered) {
        ImGui::SetCursorScreenPos({closeCentre.x - r, closeCentre.y - r});
        // Close may end the ad at once, but ad is this frame's own copy, so the rest of the card
        // can still be drawn from it.
        if (ImGui::InvisibleButton("###ad_close", {2 * r, 2 * r})) AdScreen::Close();
        onClose = ImGui::IsItemHovered();
        draw.AddCircleFilled(closeCentre, r, onClose ? IM_COL32(30, 30, 30, 255) : IM_COL32(70, 70, 70, 230));
        draw.AddLine({closeCentre.x - 6, closeCentre.y - 6}, {closeCentre.x + 6, closeCentre.y + 6}, IM_COL32_WHITE, 2.5f);
        draw.AddLine({closeCentre.x + 6, closeCentre.y - 6}, {closeCentre.x - 6, closeCentre.y + 6}, IM_COL32_WHITE, 2.5f);
    }
    // The ad is asked for again because the close button may just have ended it; a tap must not go
    // to an ad that is gone.
    if (!onClose && AdScreen::FullScreen()) {
        // The tap area starts below the 44 pixel title bar, clear of the close button, so a press
        // elsewhere on the bar does nothing.
        ImGui::SetCursorScreenPos({min.x, min.y + 48});
        if (ImGui::InvisibleButton("###ad_body", {w, h - 48})) personClicked = AdScreen::Click().empty();
    }
    ImGui::End();
    ImGui::PopFont();
    return personClicked;
}
