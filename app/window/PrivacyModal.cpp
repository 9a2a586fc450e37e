/*
 * Polls the platform's privacy request each frame and mirrors it in an ImGui modal, which stays up
 * as long as the request does. Clicks go back through PrivacyPopup; the one thing kept between
 * frames here is whether someone clicked outside.
 */
#include "app/window/PrivacyModal.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/PrivacyPopup.h"

namespace {

using platform::PrivacyPopup;

// Set when a click landed beside the popup; cleared with the popup.
bool triedToLeave = false;

bool LinkButton(const std::string& label, const std::string& url, PrivacyPopup::Link link) {
    // Without an address the label is drawn greyed out and can't be clicked.
    if (url.empty()) {
        ImGui::TextDisabled("%s", label.c_str());
        return false;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(30, 90, 200, 255));
    const bool clicked = ImGui::SmallButton(label.c_str());
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", url.c_str());
    // The short circuit means the link is opened only in the frame of the click.
    return clicked && PrivacyPopup::OpenLink(link);
}

}  // namespace

void PrivacyModal::Draw(ImFont* font) {
    std::optional<PrivacyPopup::Request> popup = PrivacyPopup::Showing();
    if (!popup) {
        triedToLeave = false;
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    const char* id = "###privacy_popup";  // one popup whatever its title says
    // ImGui takes the id from "###" onwards, so a title that changes while the popup is up doesn't
    // open a second one.
    const std::string title = popup->title + id;
    if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());

    // A display 500 wide gives 400; 300 would give 240 and is raised to 260.
    const float width = std::clamp(io.DisplaySize.x * 0.8f, 260.0f, 520.0f);
    ImGui::SetNextWindowPos({io.DisplaySize.x / 2, io.DisplaySize.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({width, 0}, ImGuiCond_Always);
    if (font) ImGui::PushFont(font);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::BeginPopupModal(title.c_str(), nullptr, flags)) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(popup->description.c_str());
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        LinkButton(popup->tosButton, popup->tosUrl, PrivacyPopup::Link::TermsOfService);
        ImGui::SameLine();
        LinkButton(popup->ppButton, popup->ppUrl, PrivacyPopup::Link::PrivacyPolicy);
        ImGui::Spacing();
        if (triedToLeave && !popup->cancelMessage.empty()) {
            ImGui::PushTextWrapPos(0);
            ImGui::TextColored({0.75f, 0.15f, 0.1f, 1}, "%s", popup->cancelMessage.c_str());
            ImGui::PopTextWrapPos();
        }
        if (ImGui::Button(popup->acknowledgeButton.c_str(), {-1, 0})) {
            PrivacyPopup::Accept();
            ImGui::CloseCurrentPopup();
        }
        // Tested after the message is drawn, so the message first appears on the next frame.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
            triedToLeave = true;
        ImGui::EndPopup();
    }
    // Outside the block above, because the font was pushed whether or not the modal began.
    if (font) ImGui::PopFont();
}
