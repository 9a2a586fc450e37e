#pragma once
#include <optional>
#include <string>

namespace platform {

// Stands in for the publisher's native privacy popup, the Java class
// "com.talvane.privacy.PrivacyPopup": the app configures whether it pauses, then asks it to show
// eight texts (title, description, the three button labels, the two links, the cancel message).
// The popup offers no refusal. A tap on accept closes it, resumes the app when it paused it, and
// then sends "NativePopupClosed" to the object "core_default_pp_tos_view", as the Java side does.
// Until then it stays up. The calls reach the journal like every stand-in call. The popup on
// screen belongs to the current engine. Main thread.
class PrivacyPopup {
public:
    static constexpr const char* ClassName = "com.talvane.privacy.PrivacyPopup";
    static constexpr const char* ReceiverName = "core_default_pp_tos_view";
    static constexpr const char* ClosedMessage = "NativePopupClosed";

    struct Request {
        std::string title;
        std::string description;
        std::string tosButton;
        std::string ppButton;
        std::string acknowledgeButton;
        std::string tosUrl;
        std::string ppUrl;
        std::string cancelMessage;
    };
    enum class Link { TermsOfService, PrivacyPolicy };

    // Registers the class with the stand-in platform; doing it again is harmless.
    static void Install();

    // The popup on screen, if any.
    static std::optional<Request> Showing();
    static bool IsShowing() { return Showing().has_value(); }
    // A person's tap on the accept button. With no popup up yet the tap is kept for the next one,
    // which then closes as soon as it shows (a script may accept before the boot asks).
    static void Accept();
    // A tap on one of the popup's link buttons: opens that link. False without a popup, without
    // the link, or when the link was refused.
    static bool OpenLink(Link link);
};

}  // namespace platform
