#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Task.h"
#include "framework/privacy/IConsentView.h"

namespace Strova::Privacy {

class PrivacyPolicyViewConfigNode;

// The native popup that asks to accept the terms of service and the privacy policy. It offers no
// refusal: closing it grants every type it was asked about. Texts, links and whether the app
// pauses meanwhile come from "core.default_pp_screen"; the links follow the device language.
class PrivacyPolicyView : public IConsentView, public std::enable_shared_from_this<PrivacyPolicyView> {
public:
    static constexpr const char* ProxyObjectName = "core_default_pp_tos_view";
    static constexpr const char* PopupClassName = "com.talvane.privacy.PrivacyPopup";

    ConsentType SupportedConsentTypes() const override {
        return ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling |
               ConsentType::Over16YearsOld;
    }
    // Asks the native popup at once; completes when it reports that it closed. A view already
    // showing answers with an error and leaves the running popup alone.
    engine::Task<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) override;

    bool IsShowing() const { return static_cast<bool>(_taskCompletionSource); }

    struct Links {
        std::string termsOfServiceUrl;
        std::string privacyPolicyUrl;
    };
    // The node's links, or those of the first row for the language (compared exactly). A link
    // that is not http(s) is dropped with a logged error.
    static Links ChooseLinks(const PrivacyPolicyViewConfigNode& node, const std::string& isoLanguageCode);

private:
    static engine::Task<ConsentViewResult> WaitForClose(std::shared_ptr<PrivacyPolicyView> self,
                                                        engine::Task<bool> closed,
                                                        std::vector<ConsentState> consentsStates);
    void OnPopupClosed();

    std::shared_ptr<engine::TaskCompletionSource<bool>> _taskCompletionSource;
    engine::EventKey _closeSubscription;
};

}  // namespace Strova::Privacy
