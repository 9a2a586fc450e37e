#pragma once
#include <vector>

#include "engine/Task.h"
#include "framework/privacy/ConsentState.h"
#include "framework/privacy/ConsentViewResult.h"

namespace Strova::Privacy {

// A consent screen. The consent service makes a new one for every showing.
class IConsentView {
public:
    virtual ~IConsentView() = default;
    // The types this view can ask about.
    virtual ConsentType SupportedConsentTypes() const = 0;
    // Shows the screen for the given current states; completes with what the user settled.
    virtual engine::Task<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) = 0;
};

}  // namespace Strova::Privacy
