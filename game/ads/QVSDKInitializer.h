#pragma once
#include "engine/Component.h"

// Starts the SDK at boot. The store-review detection comes with the SDK.
class QVSDKInitializer : public engine::Component {
public:
    ENGINE_COMPONENT(QVSDKInitializer)
    void Initialize();
};
