#pragma once
#include <array>
#include <vector>

#include "engine/Layers.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Transient.h"
#include "game/play/Minigame.h"

namespace engine {
class SkinnedMeshRenderer;
}

// The bean toy: a pod with three beans. A tap on a bean squeezes it out; once all three are out
// they turn, sink back in, and the next cycle begins (taps wait for that). Three cycles, nine
// beans, finish the game.
class FidgetBean : public Minigame {
public:
    ENGINE_COMPONENT(FidgetBean)
    static constexpr int BeanCount = 3;

    engine::LayerMask lm = 0;
    std::vector<engine::Ref<engine::SceneObject>> beanParentTransform;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Vec3 startLocalPosition;
    engine::Vec3 targetLocalPosition;
    engine::Vec3 targetLocalScale{1, 1, 1};
    int gameIterCount = 3;
    float beanShowingDuration = 0.25f;
    float initialBeanTurnDuration = 0.15f;
    float initialBeanHidingDuration = 0.25f;

    // How far bean i is out, 0..1.
    float PopAmount(int i) const;
    bool IsBeanPopped(int i) const { return i >= 0 && i < BeanCount && (*_beanPopped)[static_cast<size_t>(i)]; }
    int CyclesLeft() const { return _iterCount; }
    bool IsResetting() const { return _iterInitSeq->IsActive(); }

    const char* Kind() const override { return "bean"; }

protected:
    void OnWake() override;
    void OnFrame() override;
    void OnGameStart() override;
    void OnGameEnd() override;

private:
    void Draw();
    void CheckCycle();
    void RunResetSequence();
    void StopTweens();
    engine::SceneObject* Bean(int i) const;

    engine::Transient<std::vector<float>> _popAmounts;
    engine::Transient<int> _iterCount{3};
    engine::Transient<engine::Sequence> _iterInitSeq;
    engine::Transient<std::array<bool, BeanCount>> _beanPopped;
};
