/*
 * Tracks how far one slice is cut, by the state of the rigidbodies on its direct children. The
 * slice's own collider doubles as the finished flag: the knife's exit disables it, and from then
 * on the progress is 1.
 */
#include "game/play/FidgetSoapBlock.h"

#include "engine/Collider.h"
#include "engine/Rigidbody.h"
#include "engine/SceneObject.h"
#include "game/play/FidgetSoapKnife.h"

void FidgetSoapBlock::OnWake() {
    _blocks->clear();
    for (engine::Transform* child : GetTransform().Children())
        if (engine::Rigidbody* body = child->Owner().GetComponent<engine::Rigidbody>()) _blocks->emplace_back(body);
}

bool FidgetSoapBlock::IsFinished() const {
    const engine::Collider* trigger = GetComponent<engine::Collider>();
    return !trigger || !trigger->Enabled();
}

// Of four pieces, one gone and one loose make 2 / 4 = 0.5.
float FidgetSoapBlock::CutProgress() const {
    if (IsFinished()) return 1;
    if (_blocks->empty()) return 0;
    int cut = 0;
    for (const engine::Ref<engine::Rigidbody>& piece : *_blocks)
        if (!piece || !piece->isKinematic) ++cut;
    return static_cast<float>(cut) / static_cast<float>(_blocks->size());
}

void FidgetSoapBlock::OnTriggerExit(engine::Collider& other) {
    if (!other.Owner().CompareTag(KnifeTag)) return;
    FidgetSoapKnife* knife = other.GetComponentInParent<FidgetSoapKnife>();
    if (!knife || knife->cutSoap) return;
    for (const engine::Ref<engine::Rigidbody>& piece : *_blocks)
        if (piece && piece->isKinematic) return;
    // A slice with its trigger already off stops here and does not lower the knife again.
    if (IsFinished()) return;
    if (knife->IsActive()) knife->LowerRest(RestDropPerSlice);
    if (engine::Collider* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
}
