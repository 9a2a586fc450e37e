/*
 * Translates the native "NativePopupClosed" message into the PopupClosed event that ends a
 * showing, and answers false for any other message.
 */
#include "framework/privacy/PrivacyPolicyViewController.h"

namespace Strova::Privacy {

void PrivacyPolicyViewController::NativePopupClosed(std::string_view) {
    if (!PopupClosed.Empty()) PopupClosed.Raise();
}

bool PrivacyPolicyViewController::OnMessage(std::string_view method, std::string_view argument) {
    if (method != "NativePopupClosed") return false;
    NativePopupClosed(argument);
    return true;
}

}  // namespace Strova::Privacy
