/*
 * Holds the configurable content of the privacy popup, with defaults that let it show without any
 * configuration. PrivacyPolicyView reads the node at each showing, picks one pair of links and
 * sends the texts through localization.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/config/ConfigNode.h"

namespace Strova::Privacy {

// The two links for one device language (a two-letter lower-case code).
struct LocalizedPrivacyPolicyUrls {
    // Compared exactly with the device language, so "DE" never matches "de". A row with "iv"
    // serves the invariant culture.
    std::string isoLanguageCode;
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    STROVA_CONFIG_FIELDS(LocalizedPrivacyPolicyUrls, isoLanguageCode, privacyPolicyUrl, termsOfServiceUrl)
};

// Texts, links and pause behaviour of the privacy-policy popup: "core.default_pp_screen".
class PrivacyPolicyViewConfigNode : public ::Strova::Data::ConfigNode {
public:
    static constexpr const char* ConfigKey = "core.default_pp_screen";
    static constexpr const char* DefaultAssetName = "Privacy Policy View Config Node";

    // Used when no localized row matches; empty means that the popup is given no link.
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    // The first row for a language wins; later duplicates are ignored.
    std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
    int32_t companyIndex = 0;  // nothing here reads it
    bool pauseEngineWhenDisplayingPopup = true;
    // This and the texts below may be localization keys; text without a translation is shown as it
    // stands.
    std::string popupTitle = "Important Notice";
    std::string popupContent = "I confirm I have read and accept the Privacy Policy and Terms of Service.";
    std::string privacyPolicyButtonLabel = "Privacy Policy";
    std::string termsOfServiceButtonLabel = "Terms of Service";
    std::string acknowledgeButtonLabel = "Accept & Continue";
    std::string cancelMessage = "You need to accept the privacy policy first.";

    STROVA_CONFIG_NODE(PrivacyPolicyViewConfigNode, termsOfServiceUrl, privacyPolicyUrl, localizedUrls, companyIndex,
                       pauseEngineWhenDisplayingPopup, popupTitle, popupContent, privacyPolicyButtonLabel,
                       termsOfServiceButtonLabel, acknowledgeButtonLabel, cancelMessage)
};

}  // namespace Strova::Privacy
