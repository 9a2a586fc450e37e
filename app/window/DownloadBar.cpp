/*
 * Draws one strip over everything else, from the list of running downloads read anew each frame;
 * the first entry gives the name and the progress.
 */
#include "app/window/DownloadBar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/assets/AssetActivity.h"

namespace {
constexpr float Height = 22;
constexpr float FontSize = 15;
}  // namespace

void DownloadBar::Draw(ImFont* font) {
    auto downloads = Strova::Assets::AssetActivity::Downloads();
    if (downloads.empty()) return;
    const auto& first = *downloads.front();
    // Held to 0 to 1 so that neither the percent nor the bar's width can overshoot.
    const float progress = std::clamp(first.Progress(), 0.0f, 1.0f);
    std::string label = first.Name();
    if (!first.Variant().empty()) label += " (" + first.Variant() + ")";
    // Rounded to the nearest whole number, so 0.426 shows as 43 %.
    label += "  " + std::to_string(static_cast<int>(std::lround(progress * 100))) + " %";
    if (downloads.size() > 1) label += "  +" + std::to_string(downloads.size() - 1) + " more";

    ImGuiIO& io = ImGui::GetIO();
    ImDrawList& draw = *ImGui::GetForegroundDrawList();
    if (!font) font = ImGui::GetFont();
    draw.AddRectFilled({0, 0}, {io.DisplaySize.x, Height}, IM_COL32(20, 30, 50, 200));
    draw.AddRectFilled({0, Height - 4}, {io.DisplaySize.x * progress, Height}, IM_COL32(80, 190, 120, 255));
    // Centred above the 4 pixel progress line: (22 - 4 - 15) / 2 puts the text 1.5 pixels down.
    draw.AddText(font, FontSize, {8, (Height - 4 - FontSize) / 2}, IM_COL32(255, 255, 255, 240), label.c_str());
}
