/*
 * Runs a panel through its cycle: hidden, emerging, being popped, flipping and ready again.
 * OnLandActivated raises it; each pop reported by a bubble adds to _poppedCount, and once all are
 * popped the panel waits until no character stands on it and the panels linked to it are ready
 * too. The panel that finds this true leads the flip and the others follow. Steps are chained
 * through the ends of clips, or called directly where no clip is active. Initialize must have
 * collected the bubbles before pops can be counted.
 */
#include "game/play/PopItPanelController.h"

#include <algorithm>

#include "engine/ClipPlayer.h"
#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Scenes.h"
#include "engine/Tweens.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameData.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItController.h"
#include "game/play/PopItGroup.h"
#include "game/ui/AudioController.h"
#include "game/ui/UIController.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"

namespace {

// A golden bubble pays its coins in transfers of this many.
constexpr int GoldenCoinsPerTransfer = 3;

void PayCoins(engine::Vec3 position, int coins) {
    if (UIController* hud = engine::Scenes::Current().FindObjectOfType<UIController>()) hud->AddCoin(position, coins);
    else GameData::Instance().AddCoin(coins);
}

}  // namespace


engine::Transform* PopItPanelController::Holder() const {
    engine::SceneObject* holder = popItParent.Get();
    return holder ? &holder->GetTransform() : nullptr;
}

IslandTile* PopItPanelController::Tile() const { return _islandTile->Get(); }

PopItGroup* PopItPanelController::Group() const {
    World* world = _world->Get();
    return world ? dynamic_cast<PopItGroup*>(world->GetPopItGroup(groupId)) : nullptr;
}

void PopItPanelController::OnWake() {
    _world = GetComponentInParent<World>(true);
    _islandTile = GetComponentInParent<IslandTile>(true);
    _collider = GetComponent<engine::Collider>();
    // Stays off until OnLandActivated, so nobody is counted on a panel that is still hidden.
    if (engine::Collider* trigger = _collider->Get()) trigger->SetEnabled(false);
    if (engine::Transform* holder = Holder()) {
        _initialRotation = holder->LocalRotation();
        // The pose found here is the lowered one; the resting place is EmergeRise above it, and a
        // flip is put back to that.
        _initialPosition = holder->LocalPosition() + engine::Vec3{0, EmergeRise, 0};
        // Hidden until it emerges.
        holder->SetLocalScale(engine::Vec3::Zero());
    }
    _poppedCount = 0;
    _connectedPanels = nullptr;
    ListenTo(popItEmergeFeedback, &PopItPanelController::OnPopItEmerged);
    ListenTo(rotateStartFeedback, &PopItPanelController::RotatePanel);
    ListenTo(rotateEndFeedback, &PopItPanelController::OnRotateEnd);
}

void PopItPanelController::ListenTo(const engine::Ref<engine::ClipPlayer>& feedback, void (PopItPanelController::*then)()) {
    engine::ClipPlayer* clip = feedback.Get();
    if (!clip) return;
    // Key and clip share an index, which is how OnDestroy pairs them again.
    _feedbackKeys->push_back(clip->Ended.Add(this, then));
    _feedbackClips->push_back(feedback);
}

void PopItPanelController::OnDestroy() {
    for (size_t i = 0; i < _feedbackKeys->size(); ++i)
        if (engine::ClipPlayer* clip = _feedbackClips[i].Get()) clip->Ended.Remove(_feedbackKeys[i]);
    _feedbackKeys->clear();
    _feedbackClips->clear();
}

// Feedbacks call on at their end; without one the step follows at once.
void PopItPanelController::PlayOrCall(const engine::Ref<engine::ClipPlayer>& feedback, void (PopItPanelController::*then)()) {
    engine::ClipPlayer* clip = feedback.Get();
    // When the clip plays, the Ended listener makes the call instead, so then must be the step
    // OnWake bound to that same clip.
    if (clip && clip->IsActiveAndEnabled()) clip->Play();
    else (this->*then)();
}

void PopItPanelController::Initialize() {
    // A second run would subscribe twice, and each pop would then count double against
    // _popItCount.
    if (_initialized) return;
    _initialized = true;
    _popIts = Owner().GetComponentsInChildren<PopItController>();
    _popItCount = static_cast<int>(_popIts->size());
    for (PopItController* popIt : _popIts) popIt->OnPopItPopped.Add(this, &PopItPanelController::OnPopItPopped);
}

std::unique_ptr<IPopItGroup> PopItPanelController::CreateGroup() const { return std::make_unique<PopItGroup>(groupId); }

// The argument is ignored: pointing at the group's own list lets panels unlocked later join
// without another call. The group must outlive this pointer.
void PopItPanelController::AddAdjacentPanel(IPopItPanel&) {
    // Linked panels flip together: all the unlocked panels of the group, as one live list.
    if (PopItGroup* group = Group()) _connectedPanels = &group->GetActivatedPopIts();
}

void PopItPanelController::OnLandActivated() {
    if (engine::Collider* trigger = _collider->Get()) trigger->SetEnabled(true);
    if (World* world = _world->Get()) world->RegisterPopItToGroup(*this);
    engine::Transform* holder = Holder();
    engine::ClipPlayer* emerge = popItEmergeFeedback.Get();
    // The tweens last as long as the clip, whose end calls OnPopItEmerged; without an active clip
    // the pose is set at once and the call made directly.
    if (holder && emerge && emerge->IsActiveAndEnabled()) {
        engine::Tweens::Kill(holder);
        engine::Tweens::MoveLocal(*holder, _initialPosition, emerge->duration).SetEase(emergeEase);
        engine::Tweens::Scale(*holder, 1.0f, emerge->duration).SetEase(emergeEase);
        emerge->Play();
        return;
    }
    if (holder) {
        holder->SetLocalPosition(_initialPosition);
        holder->SetLocalScale(engine::Vec3::One());
    }
    OnPopItEmerged();
}

void PopItPanelController::OnPopItEmerged() {
    World* world = _world->Get();
    IslandTile* tile = _islandTile->Get();
    if (world && tile) world->OnPopItEmerged(*tile, *this);
    for (const auto& object : enableLandObjs)
        if (engine::SceneObject* o = object.Get()) o->SetActive(true);
}

void PopItPanelController::OnTriggerEnter(engine::Collider& other) {
    PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character) return;
    ++_triggerCount;
    character->OnPopItEnter();
}

void PopItPanelController::OnTriggerExit(engine::Collider& other) {
    PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character) return;
    // The count must drop before TryRotate, as CanRotate needs 0. The last character to leave
    // decides about the sound: the flip is heard if it was the player.
    if (_triggerCount-- == 1) _playSound = character->IsPlayer();
    TryRotate();
    character->OnPopItExit();
}

// For the player a golden bubble pays coins in place of its resource; a helper gets the resource
// either way. The pop counts even if the character is gone, or the panel would never be complete.
void PopItPanelController::OnPopItPopped(PlayerController* character, PopItController& popIt) {
    const engine::Vec3 position = popIt.GetTransform().Position();
    if (character && character->IsPlayer()) {
        if (popIt.golden) {
            AudioController::Instance().Play(SoundType::GoldenPopIt);
            auto* extraCoins = DatabaseCenter::Get<ExtraCoinDatabase>();
            const int n = extraCoins ? extraCoins->GetCoinAmount(ExtraCoinType::GoldenPopIt) : 0;
            int rest = n;
            if (n > 2) {
                // 10 coins go out as three transfers of 3 and one of 1; 2 coins go as a single
                // transfer.
                for (int i = 0; i < n / GoldenCoinsPerTransfer; ++i) PayCoins(position, GoldenCoinsPerTransfer);
                rest = n - GoldenCoinsPerTransfer * (n / GoldenCoinsPerTransfer);
            }
            if (rest > 0) PayCoins(position, rest);
        } else {
            AudioController::Instance().Play(SoundType::PopIt);
            character->AddResource(popIt.ID(), 1, position);
        }
    } else if (character) {
        character->AddResource(popIt.ID(), 1, position);
    }
    // TryRotate does nothing while a character still stands on the panel; OnTriggerExit then tries
    // again.
    if (++_poppedCount == _popItCount) {
        _rotatePanel = true;
        TryRotate();
    }
}

bool PopItPanelController::CanRotate() const { return _rotatePanel && !_rotating && _triggerCount == 0; }

void PopItPanelController::TryRotate() {
    if (!CanRotate()) return;
    // One panel that isn't ready holds back the whole set; it makes the same test itself when its
    // last bubble pops or a character leaves it.
    for (const PopItPanelController* panel : ConnectedPanels())
        if (!panel->CanRotate()) return;
    StartRotate();
}

void PopItPanelController::StartRotate() {
    if (_playSound) AudioController::Instance().Play(SoundType::PopItPanelSpin);
    _rotatePanels->clear();
    for (PopItPanelController* panel : ConnectedPanels())
        if (panel != this) {
            panel->_rotateConnected = true;
            _rotatePanels->push_back(panel);
        }
    // Copied first: a feedback without a clip moves on at once.
    std::vector<PopItPanelController*> flipping{this};
    flipping.insert(flipping.end(), _rotatePanels->begin(), _rotatePanels->end());
    // All flags are set before a clip starts: RotatePanel returns unless _rotating is set, and
    // without a clip it runs inside the loop below.
    for (PopItPanelController* panel : flipping) {
        panel->_rotatePanel = false;
        panel->_playSound = false;
        panel->_rotating = true;
    }
    for (PopItPanelController* panel : flipping) panel->PlayOrCall(panel->rotateStartFeedback, &PopItPanelController::RotatePanel);
}

void PopItPanelController::RotatePanel() {
    // Followers turn with their leader.
    if (!_rotating || _rotateConnected) return;
    StartRoutine(RotateRoutine(engine::Ref<PopItPanelController>(this)));
}

// Flips the leader and its followers about a common pivot over rotateDuration seconds. Panels are
// held as Refs and looked up again after each wait, so a follower that disappears is skipped and
// the routine ends if the leader does.
engine::Routine PopItPanelController::RotateRoutine(engine::Ref<PopItPanelController> self) {
    std::vector<engine::Ref<PopItPanelController>> panels{self};
    for (PopItPanelController* follower : self->_rotatePanels) panels.emplace_back(follower);

    auto firstChild = [](PopItPanelController& panel) {
        engine::Transform& t = panel.GetTransform();
        return t.ChildCount() > 0 ? t.GetChild(0).Position() : t.Position();
    };
    engine::Vec3 pivot = firstChild(*self);
    for (size_t i = 1; i < panels.size(); ++i)
        if (PopItPanelController* follower = panels[i].Get()) pivot = (pivot + firstChild(*follower)) / 2;

    const float duration = self->rotateDuration;
    float elapsed = 0;
    bool switched = false;
    // Adds a half turn on top of the steady one, so the two make a full circle and the panel ends
    // as it began. With a linear curve it comes at about 90 degrees, jumping to 270, and the
    // bubbles are renewed at the same moment.
    auto switchOver = [&panels, &pivot] {
        for (const auto& ref : panels)
            if (PopItPanelController* panel = ref.Get()) {
                if (engine::Transform* holder = panel->Holder()) holder->RotateAround(pivot, panel->rotateVector, 180);
                for (PopItController* popIt : panel->_popIts) popIt->ResetPopIt(true);
            }
    };
    for (;;) {
        co_await engine::NextFrame();
        PopItPanelController* leader = self.Get();
        if (!leader) co_return;
        const float dt = static_cast<float>(engine::Time::DeltaTime());
        // A duration of 0 is over after one frame: the curve is read at its end and elapsed stays
        // 0.
        elapsed = duration > 0 ? std::min(elapsed + dt, duration) : 0;
        const float a = leader->rotateCurve.Evaluate(duration > 0 ? elapsed / duration : 1);
        if (!switched && a >= 0.5f) {
            switched = true;
            switchOver();
        }
        // dt is not cut to the time left, so the steps can add up to more than 180: with 1 s and
        // frames of 0.3 s, four steps make 216. Restoring the stored pose below removes the
        // excess.
        const float step = duration > 0 ? dt * 180 / duration : 0;
        for (const auto& ref : panels)
            if (PopItPanelController* panel = ref.Get())
                if (engine::Transform* holder = panel->Holder()) holder->RotateAround(pivot, panel->rotateVector, step);
        if (a >= 1)
            for (const auto& ref : panels)
                if (PopItPanelController* panel = ref.Get())
                    if (engine::Transform* holder = panel->Holder()) {
                        holder->SetLocalPosition(panel->_initialPosition);
                        holder->SetLocalRotation(panel->_initialRotation);
                    }
        if (elapsed >= duration) break;
    }
    // A curve that never reaches half way still brings fresh bubbles: popped ones left as they
    // are would pop again the moment the panel is ready.
    if (!switched) {
        switchOver();
        for (const auto& ref : panels)
            if (PopItPanelController* panel = ref.Get())
                if (engine::Transform* holder = panel->Holder()) {
                    holder->SetLocalPosition(panel->_initialPosition);
                    holder->SetLocalRotation(panel->_initialRotation);
                }
    }
    std::vector<PopItPanelController*> ending;
    for (size_t i = 1; i < panels.size(); ++i)
        if (PopItPanelController* follower = panels[i].Get()) ending.push_back(follower);
    if (PopItPanelController* leader = self.Get()) ending.push_back(leader);
    // Cleared on all of them before the end steps run, so that any of them can lead the next flip;
    // RotatePanel ignores a follower.
    for (PopItPanelController* panel : ending) panel->_rotateConnected = false;
    for (PopItPanelController* panel : ending) panel->PlayOrCall(panel->rotateEndFeedback, &PopItPanelController::OnRotateEnd);
}

// The bubbles become pressable here and not at their reset, which keeps the tool from pressing
// them in mid flip. The count restarts with them, or the next round would not end on _popItCount.
void PopItPanelController::OnRotateEnd() {
    for (PopItController* popIt : _popIts) popIt->Activate();
    _rotating = false;
    _poppedCount = 0;
}

bool PopItPanelController::IsActivated() const {
    const IslandTile* tile = _islandTile->Get();
    return tile && tile->IsUnlocked();
}

Vector2Int PopItPanelController::Coords() const {
    const IslandTile* tile = _islandTile->Get();
    return tile ? tile->Coords : Vector2Int{};
}

// One walkable neighbour is enough; GetClosestActivePopIt passes over panels that have none.
bool PopItPanelController::IsLinkedWithNPCPassableTile() const {
    const World* world = _world->Get();
    if (!world) return false;
    for (const IslandTile* tile : world->GetAdjacentTiles(Coords(), false))
        if (tile->IsNPCPassable()) return true;
    return false;
}

std::vector<std::string> PopItPanelController::GetResourceIdsIncluded() const {
    std::vector<std::string> ids;
    for (const PopItController* popIt : _popIts)
        if (std::find(ids.begin(), ids.end(), popIt->ID()) == ids.end()) ids.push_back(popIt->ID());
    return ids;
}

// Bubbles with the ids a, b, a give 2 for a and 1 for b; popped ones count too.
ResourceAmounts PopItPanelController::CountPopIts() const {
    ResourceAmounts counts;
    for (const PopItController* popIt : _popIts) ++counts[popIt->ID()];
    return counts;
}
