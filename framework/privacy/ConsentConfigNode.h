#pragma once
#include <string>
#include <vector>

#include "framework/core/config/ConfigNode.h"
#include "framework/privacy/ConsentType.h"

namespace Strova::Privacy {

// One row of the consent configuration: which view asks for which types.
struct ConsentTypeViewConfiguration {
    ConsentType consentType = ConsentType::None;
    std::string consentViewTypeName;
    bool askForConsentAutomatically = false;
    STROVA_CONFIG_FIELDS(ConsentTypeViewConfiguration, consentType, consentViewTypeName, askForConsentAutomatically)
};

// The consent service's configuration: "consent".
class ConsentConfigNode : public ::Strova::Data::ConfigNode {
public:
    static constexpr const char* ConfigKey = "consent";
    static constexpr const char* DefaultNodeFileName = "Consent Config Node";

    // Meaningful only with hasConsentTypeViewConfigurations: an absent list differs from an
    // empty one for the automatic ask.
    std::vector<ConsentTypeViewConfiguration> consentTypeViewConfigurations;
    bool hasConsentTypeViewConfigurations = false;
    std::string consentManagementViewTypeName;
    std::string consentStatusDataTypeName;
    // Carried in the configuration; nothing here reads it.
    bool maskAdvertisingIdentifierValueWhenNotRequired = true;

    STROVA_CONFIG_FIELDS(ConsentConfigNode, consentTypeViewConfigurations, consentManagementViewTypeName,
                         consentStatusDataTypeName, maskAdvertisingIdentifierValueWhenNotRequired)

    void ReadFrom(const engine::Json& json) override;
    engine::Json ToJson() const override;
};

}  // namespace Strova::Privacy
