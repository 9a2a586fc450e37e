#pragma once
#include "framework/privacy/IConsentView.h"

namespace Strova::Privacy {

// Shows nothing: the platform alone decides the advertising-identifier status, so the view hands
// back the states it was given.
class AdvertisingIdentifierConsentView : public IConsentView {
public:
    ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
    engine::Task<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) override {
        return engine::Task<ConsentViewResult>::FromResult(ConsentViewResult(std::move(consentsStates)));
    }
};

}  // namespace Strova::Privacy
