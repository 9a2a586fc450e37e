#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/play/Minigame.h"

class FidgetSoapBlock;
class FidgetSoapKnife;
class SoapDestroyer;

// The soap toy: a bar lying in slices, cut with a knife the finger drags. Progress is the mean of
// the slices' cut progress; every game ends with a fresh sliced bar built from the template.
class FidgetSoap : public Minigame {
public:
    ENGINE_COMPONENT(FidgetSoap)

    engine::Ref<FidgetSoapKnife> knife;
    engine::Ref<engine::SceneObject> soapWhole;
    engine::Ref<engine::SceneObject> soapT;
    engine::Ref<engine::SceneObject> soapTemplate;

    // The mean cut progress of the current slices (0 without any).
    float Progress() const;
    const std::vector<FidgetSoapBlock*>& Slices() const { return *_soapBlocks; }

    const char* Kind() const override { return "soap"; }

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnGameStart() override;
    void OnGameEnd() override;

private:
    engine::Transient<engine::Vec3> _soapLocalPosition;
    engine::Transient<std::vector<engine::Ref<SoapDestroyer>>> _soapDestroyers;
    engine::Transient<std::vector<FidgetSoapBlock*>> _soapBlocks;
    engine::Transient<std::vector<engine::Ref<FidgetSoapBlock>>> _blockRefs;
};
