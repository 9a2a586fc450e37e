#include "app/window/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/AdNetwork.h"

namespace {

using platform::AdFormat;
using platform::AdNetwork;

constexpr ImU32 CardColour = IM_COL32(250, 248, 240, 255);
constexpr ImU32 InkColour = IM_COL32(35, 40, 55, 255);
constexpr ImU32 AccentColour = IM_COL32(240, 120, 40, 255);
constexpr ImU32 BannerColour = IM_COL32(40, 70, 120, 240);

const char* FormatText(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "Rewarded video";
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
    }
    return "Ad";
}

void Centered(ImDrawList& draw, ImFont* font, float size, float y, float left, float right, ImU32 colour,
              const std::string& text) {
    ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    draw.AddText(font, size, {left + (right - left - extent.x) / 2, y}, colour, text.c_str());
}

void DrawCard(AdNetwork& network, ImFont* font) {
    const platform::AdOnScreen& ad = *network.Screen();
    ImGuiIO& io = ImGui::GetIO();
    const float w = std::clamp(io.DisplaySize.x * 0.7f, 240.0f, 560.0f);
    const float h = std::clamp(io.DisplaySize.y * 0.6f, 220.0f, 420.0f);
    const ImVec2 min{(io.DisplaySize.x - w) / 2, (io.DisplaySize.y - h) / 2};
    const ImVec2 max{min.x + w, min.y + h};

    // A window of its own over everything, so the card takes every press while it is up.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowBgAlpha(0);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("###ad_card", nullptr, flags);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(10, 15, 25, 170));
    draw.AddRectFilled(min, max, CardColour, 16);
    draw.AddRectFilled(min, {max.x, min.y + 44}, AccentColour, 16, ImDrawFlags_RoundCornersTop);
    const float size = ImGui::GetFontSize();
    Centered(draw, font, size, min.y + 12, min.x, max.x, IM_COL32_WHITE, std::string("Ad - ") + FormatText(ad.format));
    Centered(draw, font, size * 1.8f, min.y + h * 0.35f, min.x, max.x, InkColour, ad.advertiser);
    Centered(draw, font, size, min.y + h * 0.35f + size * 2.4f, min.x, max.x, InkColour, "Tap to find out more");

    const bool offered = network.CloseOffered();
    const int left = static_cast<int>(std::ceil(network.SecondsLeft()));
    std::string countdown;
    if (ad.format == AdFormat::Rewarded && !ad.rewardEarned)
        countdown = offered ? "Reward in " + std::to_string(left) + " s (closing now forfeits it)"
                            : "Video ends in " + std::to_string(static_cast<int>(std::ceil(network.VideoSecondsLeft()))) +
                                  " s - close in " + std::to_string(left) + " s";
    else if (ad.format == AdFormat::Rewarded)
        countdown = "Reward earned";
    else if (!offered)
        countdown = "Close in " + std::to_string(left) + " s";
    if (!countdown.empty()) Centered(draw, font, size, max.y - size * 2.2f, min.x, max.x, InkColour, countdown);

    // The close button once offered; a press anywhere else on the card is a tap on the ad.
    const float r = 14;
    const ImVec2 closeCentre{max.x - r - 10, min.y + 22};
    bool onClose = false;
    if (offered) {
        ImGui::SetCursorScreenPos({closeCentre.x - r, closeCentre.y - r});
        if (ImGui::InvisibleButton("###ad_close", {2 * r, 2 * r})) network.Close();
        onClose = ImGui::IsItemHovered();
        draw.AddCircleFilled(closeCentre, r, onClose ? IM_COL32(30, 30, 30, 255) : IM_COL32(70, 70, 70, 230));
        draw.AddLine({closeCentre.x - 6, closeCentre.y - 6}, {closeCentre.x + 6, closeCentre.y + 6}, IM_COL32_WHITE, 2.5f);
        draw.AddLine({closeCentre.x + 6, closeCentre.y - 6}, {closeCentre.x - 6, closeCentre.y + 6}, IM_COL32_WHITE, 2.5f);
    }
    if (network.Screen() && !onClose) {
        ImGui::SetCursorScreenPos({min.x, min.y + 48});
        if (ImGui::InvisibleButton("###ad_body", {w, h - 48})) network.Click();
    }
    ImGui::End();
}

void DrawBanner(AdNetwork& network, ImFont* font) {
    const platform::BannerOnScreen& banner = *network.Banner();
    ImGuiIO& io = ImGui::GetIO();
    // 320 × 50 points, as a phone's banner, scaled down on a narrow window.
    const float w = std::min(320.0f, io.DisplaySize.x), h = 50.0f * w / 320.0f;
    const ImVec2 min{(io.DisplaySize.x - w) / 2, io.DisplaySize.y - h};
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize({w, h});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;
    ImGui::Begin("###ad_banner", nullptr, flags);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(min, {min.x + w, min.y + h}, BannerColour, 4);
    draw.AddRectFilled({min.x + 6, min.y + 6}, {min.x + 30, min.y + 20}, AccentColour, 3);
    const float size = ImGui::GetFontSize();
    draw.AddText(font, size * 0.7f, {min.x + 9, min.y + 7}, IM_COL32_WHITE, "Ad");
    Centered(draw, font, size, min.y + (h - size) / 2, min.x, min.x + w, IM_COL32_WHITE, banner.advertiser + " - play now");
    ImGui::SetCursorScreenPos(min);
    if (ImGui::InvisibleButton("###ad_banner_body", {w, h})) network.ClickBanner();
    ImGui::End();
}

}  // namespace

bool AdOverlay::TakesPointer() {
    auto network = AdNetwork::Current();
    return network && network->Screen();
}

void AdOverlay::Draw(ImFont* font) {
    auto network = AdNetwork::Current();
    if (!network) return;
    if (!font) font = ImGui::GetFont();
    if (font) ImGui::PushFont(font);
    if (network->Banner() && network->Banner()->visible) DrawBanner(*network, font);
    if (network->Screen()) DrawCard(*network, font);
    if (font) ImGui::PopFont();
}
