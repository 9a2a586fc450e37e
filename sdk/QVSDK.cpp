#include "sdk/QVSDK.h"

#include "engine/Console.h"
#include "framework/core/Core.h"
#include "framework/privacy/IConsentService.h"

namespace Talvane::HyperCasual {

using Strova::Privacy::ConsentType;

void QVSDK::StartQVSDK() {}

namespace {
engine::Task<void> AskForPrivacyPolicyAndAnalytics(std::shared_ptr<Strova::Privacy::IConsentService> consent) {
    engine::Task<Strova::Privacy::ConsentViewResult> asking =
        consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
    Strova::Privacy::ConsentViewResult result = co_await asking;
    if (result.HasError()) engine::Console::Error("QVSDK: the consent flow ended with an error: " + result.Error());
}
}  // namespace

engine::Task<void> QVSDK::ShowConsent() {
    auto consent = Strova::Core::GetService<Strova::Privacy::IConsentService>();
    if (!consent) {
        engine::Console::Warning("QVSDK: there is no consent service; the consent flow is skipped");
        return engine::Task<void>::FromResult({});
    }
    engine::Task<void> flow = AskForPrivacyPolicyAndAnalytics(std::move(consent));
    flow.Start();
    return flow;
}

}  // namespace Talvane::HyperCasual
