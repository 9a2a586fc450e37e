/*
 * Runs a round of soap cutting: the start swaps the whole bar for the sliced one and collects its
 * slices, active frames report their mean cut progress, and the end destroys the cut bar and puts
 * an inactive copy of the template in its place. The slice lists belong to one round, filled at
 * its start and emptied at its end.
 */
#include "game/play/FidgetSoap.h"

#include "engine/Scenes.h"
#include "game/play/FidgetSoapBlock.h"
#include "game/play/FidgetSoapKnife.h"
#include "game/play/SoapDestroyer.h"

void FidgetSoap::OnStart() {
    _soapDestroyers->clear();
    for (SoapDestroyer* destroyer : Owner().GetComponentsInChildren<SoapDestroyer>(true)) _soapDestroyers->emplace_back(destroyer);
}

// A slice that no longer exists is left out of both sum and count: slices at 1, 0.5 and 0 give
// 0.5, and with the last one gone the mean is 0.75.
float FidgetSoap::Progress() const {
    float sum = 0;
    int count = 0;
    for (const engine::Ref<FidgetSoapBlock>& slice : *_blockRefs)
        if (const FidgetSoapBlock* block = slice.Get()) {
            sum += block->CutProgress();
            ++count;
        }
    // No slices to cut is no progress, not a division by zero.
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

void FidgetSoap::OnGameStart() {
    if (engine::SceneObject* sliced = soapT.Get()) sliced->SetActive(true);
    if (engine::SceneObject* whole = soapWhole.Get()) whole->SetActive(false);
    _soapBlocks->clear();
    _blockRefs->clear();
    if (engine::SceneObject* sliced = soapT.Get())
        for (FidgetSoapBlock* block : sliced->GetComponentsInChildren<FidgetSoapBlock>()) {
            _soapBlocks->push_back(block);
            _blockRefs->emplace_back(block);
        }
    for (const engine::Ref<SoapDestroyer>& destroyer : *_soapDestroyers)
        if (SoapDestroyer* d = destroyer.Get()) d->active = true;
    if (FidgetSoapKnife* k = knife.Get()) k->Activate(true);
    // Kept for OnGameEnd, which puts the next bar at this spot.
    if (engine::SceneObject* sliced = soapT.Get()) _soapLocalPosition = sliced->GetTransform().LocalPosition();
    TurnOnTutorial(1);
}

void FidgetSoap::OnFrame() {
    Minigame::OnFrame();
    if (!active()) return;
    TurnOnTutorial(3);
    UpdateProgress(Progress());
}

void FidgetSoap::OnGameEnd() {
    for (const engine::Ref<SoapDestroyer>& destroyer : *_soapDestroyers)
        if (SoapDestroyer* d = destroyer.Get()) d->active = false;
    if (FidgetSoapKnife* k = knife.Get()) k->Activate(false);
    engine::Scenes& scenes = engine::Scenes::Current();
    if (engine::SceneObject* sliced = soapT.Get()) scenes.Destroy(*sliced);
    // Both lists refer to slices of the bar just destroyed, and the raw pointers cannot tell that
    // they are gone.
    _soapBlocks->clear();
    _blockRefs->clear();
    engine::SceneObject* toy = toyObject.Get();
    // The fresh bar hangs under the toy's first child, or under the toy itself when it has none.
    engine::SceneObject* parent = toy && toy->GetTransform().ChildCount() > 0 ? &toy->GetTransform().GetChild(0).Owner() : toy;
    if (const engine::SceneObject* prefab = soapTemplate.Get(); prefab && parent) {
        engine::SceneObject& fresh = scenes.Instantiate(*prefab, parent);
        fresh.SetActive(false);
        fresh.GetTransform().SetLocalPosition(_soapLocalPosition);
        soapT = fresh;
    }
    if (engine::SceneObject* whole = soapWhole.Get()) whole->SetActive(true);
}
