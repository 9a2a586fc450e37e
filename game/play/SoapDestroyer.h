#pragma once
#include "engine/Component.h"

// Under the soap board's edges: while active, soap pieces falling into it are destroyed.
class SoapDestroyer : public engine::Component {
public:
    ENGINE_COMPONENT(SoapDestroyer)
    static constexpr const char* SoapTag = "Soap";

    bool active = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
