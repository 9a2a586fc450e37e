#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Rigidbody;
}

// One slice of the soap: its pieces are kinematic until the knife knocks them loose. A slice
// whose pieces are all loose is finished once the knife leaves it outside a cutting stroke.
class FidgetSoapBlock : public engine::Component {
public:
    ENGINE_COMPONENT(FidgetSoapBlock)
    static constexpr const char* KnifeTag = "Knife";
    static constexpr float RestDropPerSlice = 0.2f;

    // 1 once finished; otherwise the share of its pieces gone or loose (0 without pieces).
    float CutProgress() const;
    bool IsFinished() const;
    const std::vector<engine::Ref<engine::Rigidbody>>& Pieces() const { return *_blocks; }

protected:
    void OnWake() override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Transient<std::vector<engine::Ref<engine::Rigidbody>>> _blocks;
};
