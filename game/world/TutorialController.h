#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
}
namespace GameEvents {
class LandUnlocked;
}
class IslandTile;
class PortalGenerator;
class TutorialNavigatorArrow;
class TutorialTileArrow;
class World;

// Walks a new player through buying a list of tiles, one step per tile; each finished step is
// stored at once, so a relaunch resumes there. After the first shop's tile is bought, the bridge
// tile turning purchasable spawns the first portal. When the last step is done the tutorial
// hides for good and the game records it as completed.
class TutorialController : public engine::Component {
public:
    ENGINE_COMPONENT(TutorialController)
    static constexpr const char* KEY_TUTORIAL_STEP = "tuto_step";
    static constexpr const char* SnapshotSection = "tutorial";
    // The fixed portal rule: after this tile is bought, each switch of the gate tile to coins
    // spawns a portal on the spot tile.
    static constexpr int PortalRuleTile = 101033;
    static constexpr int PortalGateTile = 101018;
    static constexpr int PortalSpotTile = 101022;

    struct TutorialStepData {
        std::string name;
        int targetTile = 0;
    };

    engine::Ref<engine::SceneObject> player;
    engine::Ref<World> world;
    std::vector<TutorialStepData> tutorialSteps;
    engine::Ref<TutorialNavigatorArrow> tutorialNavigatorArrow;
    engine::Ref<TutorialTileArrow> tutorialTileArrow;
    engine::Ref<PortalGenerator> portalGenerator;

    // The steps of a JSON text {"steps": [{"name": ..., "targetTile": ...}, ...]}. A text that is
    // no such object gives none; an entry without a name or a tile id is logged and left out.
    static std::vector<TutorialStepData> ParseSteps(std::string_view text, std::string_view source);

    void InitiateTutorial();
    void PlayStep(const TutorialStepData& step);
    void OnLandUnlocked(const GameEvents::LandUnlocked& ev);
    void CompleteCurrentStep();

    int StepIndex() const { return _tutorialStepIndex; }
    const TutorialStepData* CurrentStep() const;
    engine::Json Snapshot() const;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void StopWatchingTarget();
    void OnGateLockModeChanged(int mode);

    engine::Transient<int> _tutorialStepIndex;
    engine::Transient<bool> _listeningToLands;
    engine::Transient<engine::EventKey> _landKey, _generatedKey, _targetKey;
    engine::Transient<engine::Ref<IslandTile>> _watchedTarget;
    engine::Transient<bool> _watchingLockMode;
    engine::Transient<bool> _watchingState;
    engine::Transient<bool> _gateRuleSet;
};
