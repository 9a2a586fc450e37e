/*
 * Runs a toy in which tapped beans slide out of a pod and sink back once all are out. A tap starts
 * a tween that raises the bean's entry in _popAmounts to 1, and Draw turns these amounts into
 * blend shape weights, positions and scales every frame. Each finished tween calls CheckCycle,
 * which reports progress and starts RunResetSequence when the last bean is out. _beanPopped marks
 * beans already tapped, and an active _iterInitSeq holds back taps during the reset.
 */
#include "game/play/FidgetBean.h"

#include <algorithm>
#include <limits>

#include "engine/Camera.h"
#include "engine/Geometry.h"
#include "engine/MathUtil.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Tweens.h"
#include "game/play/InputMediator.h"
#include "game/ui/AudioController.h"

// The bean is the first child of its mount. A bad index, a lost mount or a mount without children
// gives null, which callers skip.
engine::SceneObject* FidgetBean::Bean(int i) const {
    if (i < 0 || i >= static_cast<int>(beanParentTransform.size())) return nullptr;
    const engine::SceneObject* mount = beanParentTransform[static_cast<size_t>(i)].Get();
    if (!mount || mount->GetTransform().ChildCount() == 0) return nullptr;
    return &mount->GetTransform().GetChild(0).Owner();
}

float FidgetBean::PopAmount(int i) const {
    return i >= 0 && i < static_cast<int>(_popAmounts->size()) ? (*_popAmounts)[static_cast<size_t>(i)] : 0.0f;
}

void FidgetBean::OnWake() {
    Minigame::OnWake();
    // One amount per mount, sized here; OnGameStart only zeroes the entries, so the mounts must be
    // set before waking.
    _popAmounts->assign(beanParentTransform.size(), 0.0f);
    Draw();
}

void FidgetBean::StopTweens() {
    _iterInitSeq->Kill();
    // The amount tweens and the reset sequence carry this object as their target, so one call
    // reaches them. The turns act on the bean transforms and are killed one by one below.
    engine::Tweens::Kill(static_cast<const engine::Object*>(this));
    for (int i = 0; i < static_cast<int>(beanParentTransform.size()); ++i)
        if (engine::SceneObject* bean = Bean(i)) {
            engine::Tweens::Kill(&bean->GetTransform());
            // A turn restores the rotation only in its completion callback, so a turn that was cut
            // short needs it done here.
            bean->GetTransform().SetLocalRotation(engine::Quat::Identity());
        }
}

void FidgetBean::OnGameStart() {
    // A game left half way must not leave beans marked or a reset running into this one.
    StopTweens();
    _beanPopped->fill(false);
    _iterCount = gameIterCount;
    std::fill(_popAmounts->begin(), _popAmounts->end(), 0.0f);
    TurnOnTutorial(1);
}

void FidgetBean::OnGameEnd() {}

void FidgetBean::OnFrame() {
    Minigame::OnFrame();
    if (!active()) {
        Draw();  // the beans sink back in after a win
        return;
    }
    TurnOnTutorial(3);
    engine::RaycastHit hit;
    bool hitSomething = false;
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Ray ray = camera->ScreenPointToRay(InputMediator::PointerPosition());
        hitSomething = engine::Physics::Current().Raycast(ray, std::numeric_limits<float>::infinity(), lm, hit);
    }
    // Taps wait for the reset because its tweens write the same amounts as a tap's tween would.
    if (InputMediator::StartInput() && !IsResetting() && hitSomething) {
        // _beanPopped has a fixed BeanCount slots while the mount list is set from outside, so the
        // loop stays within the shorter of the two.
        const int count = std::min<int>(BeanCount, static_cast<int>(beanParentTransform.size()));
        for (int k = 0; k < count; ++k) {
            const engine::SceneObject* mount = beanParentTransform[static_cast<size_t>(k)].Get();
            // The ray must hit the mount's own transform, not the bean below it. A bean already
            // marked is passed over, so a second tap starts no second tween on its amount.
            if (!mount || hit.transform != &mount->GetTransform() || (*_beanPopped)[static_cast<size_t>(k)]) continue;
            (*_beanPopped)[static_cast<size_t>(k)] = true;
            // The callbacks hold a Ref instead of this, so they can tell when the game object is
            // gone before the tween ends.
            engine::Ref<FidgetBean> self(this);
            engine::Tweens::Value([self, k] { return self ? self->PopAmount(k) : 0.0f; },
                                  [self, k](float v) {
                                      if (FidgetBean* bean = self.Get()) (*bean->_popAmounts)[static_cast<size_t>(k)] = v;
                                  },
                                  1, beanShowingDuration)
                .SetTarget(static_cast<const engine::Object*>(this))
                .OnComplete([self] {
                    if (FidgetBean* bean = self.Get()) bean->CheckCycle();
                });
            AudioController::Instance().Play(SoundType::Bean);
        }
    }
    Draw();
}

void FidgetBean::Draw() {
    engine::SkinnedMeshRenderer* pod = skinnedMeshRenderer.Get();
    for (int i = 0; i < static_cast<int>(_popAmounts->size()); ++i) {
        float& amount = (*_popAmounts)[static_cast<size_t>(i)];
        // Written back through the reference, so the stored amount also stays within 0..1 whatever
        // a tween has set.
        amount = engine::Clamp01(amount);
        float w = amount;
        if (pod && i < pod->BlendShapeCount()) {
            pod->SetBlendShapeWeight(i, amount * 100);
            // Weights run from 0 to 100: an amount of 0.4 is set as 40 and read back as 0.4. The
            // bean then follows the weight the renderer reports; without a matching blend shape it
            // follows the amount itself.
            w = pod->GetBlendShapeWeight(i) / 100;
        }
        if (engine::SceneObject* bean = Bean(i)) {
            engine::Transform& t = bean->GetTransform();
            t.SetLocalPosition(engine::Vec3::Lerp(startLocalPosition, targetLocalPosition, w));
            // At 0 the scale is zero, so a bean that is fully in cannot be seen.
            t.SetLocalScale(targetLocalScale * w);
        }
    }
}

void FidgetBean::CheckCycle() {
    if (!active()) return;
    const int beans = static_cast<int>(_popAmounts->size());
    const int out = static_cast<int>(std::count_if(_popAmounts->begin(), _popAmounts->end(), [](float a) { return a >= 1; }));
    const int perGame = std::max(1, beans * gameIterCount);
    // Beans out now plus those of finished cycles, over the beans of a whole game. With three
    // beans and three cycles, one bean out in the second cycle (_iterCount 2) gives (1 + 3 * 1) /
    // 9. The lower bound of 1 on perGame prevents a division by zero.
    UpdateProgress(static_cast<float>(out + beans * (gameIterCount - _iterCount)) / static_cast<float>(perGame));
    if (out == beans) {
        _beanPopped->fill(false);
        // This also follows the last cycle, which is how the beans sink back after the win.
        RunResetSequence();
    }
}

void FidgetBean::RunResetSequence() {
    engine::Ref<FidgetBean> self(this);
    engine::Sequence sequence = engine::Tweens::CreateSequence();
    // The turns start together at 0 and the hiding follows when they end. With the default
    // durations the beans turn until 0.15 s, sink until 0.40 s, and then the callback closes the
    // cycle.
    for (int i = 0; i < static_cast<int>(beanParentTransform.size()); ++i)
        if (engine::SceneObject* bean = Bean(i)) {
            engine::Ref<engine::SceneObject> beanRef(bean);
            sequence.Insert(0, engine::Tweens::RotateLocal(bean->GetTransform(), {0, 180, 0}, initialBeanTurnDuration)
                                   .OnComplete([beanRef] {
                                       if (beanRef) beanRef->GetTransform().SetLocalRotation(engine::Quat::Identity());
                                   }));
        }
    for (int i = 0; i < static_cast<int>(_popAmounts->size()); ++i)
        sequence.Insert(initialBeanTurnDuration,
                        engine::Tweens::Value([self, i] { return self ? self->PopAmount(i) : 0.0f; },
                                              [self, i](float v) {
                                                  if (FidgetBean* bean = self.Get()) (*bean->_popAmounts)[static_cast<size_t>(i)] = v;
                                              },
                                              0, initialBeanHidingDuration));
    sequence.InsertCallback(initialBeanTurnDuration + initialBeanHidingDuration, [self] {
        if (FidgetBean* bean = self.Get()) {
            // Counted down only when the beans are back in. Until then CheckCycle's sum has them
            // as beans that are out, and an earlier count would include them twice.
            bean->_iterCount = bean->_iterCount - 1;
            // An empty sequence replaces the finished one, so IsResetting no longer depends on it.
            bean->_iterInitSeq = engine::Sequence();
        }
    });
    sequence.SetTarget(static_cast<const engine::Object*>(this));
    _iterInitSeq = sequence;
}
