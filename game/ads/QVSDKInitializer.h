#pragma once
#include "engine/Component.h"

// Starts the SDK at boot and detects the store-review build: the review mode is on when the
// application version equals the remote "REVIEW_MODE" (exactly), checked at every fetch success.
class QVSDKInitializer : public engine::Component {
public:
    ENGINE_COMPONENT(QVSDKInitializer)
    void Initialize();

private:
    static void CheckReviewMode();
};
