/*
 * Each frame the component turns to face the target marker and decides who holds the arrow, itself
 * or the marker. _haveArrow records the holder, so a flight starts when the holder changes and not
 * on each frame in range. Visibility is kept apart from holding: invisible mode and the enter and
 * exit events each set a flag, and ShowArrow combines them.
 */
#include "game/world/TutorialNavigatorArrow.h"

#include "engine/SceneObject.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/TutorialTileArrow.h"

void TutorialNavigatorArrow::OnWake() {
    _enterKey = Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerEnter>(this, &TutorialNavigatorArrow::OnPlayerEnter);
    _exitKey = Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerExit>(this, &TutorialNavigatorArrow::OnPlayerExit);
}

void TutorialNavigatorArrow::OnDestroy() {
    Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::PlayerEnter>(_enterKey);
    Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::PlayerExit>(_exitKey);
}

void TutorialNavigatorArrow::OnFrame() {
    const TutorialTileArrow* marker = target.Get();
    engine::SceneObject* arrow = arrowTransform.Get();
    if (!marker || !arrow) return;
    engine::Transform& t = GetTransform();
    const engine::Vec3 at = t.Position();
    const engine::Vec3 markerAt = marker->GetTransform().Position();
    // The marker's x and z at this object's own height, so a higher or lower marker does not tip
    // it.
    const engine::Vec3 flat{markerAt.x, at.y, markerAt.z};
    // Standing right over or under the marker leaves no direction to look in, so the last heading
    // is kept; 1e-8 is a squared length, that is 0.0001 units.
    if ((flat - at).SqrLength() > 1e-8f) t.LookAt(flat);
    const float distance = (markerAt - at).Length();
    // Exactly 5 units counts as within reach: at 4.9 the marker gets the arrow, at 5.1 it comes
    // back. The height difference counts here, unlike in the turning above. Stick mode blocks the
    // hand-over only, never the return.
    if (!_stickMode && distance <= HandOverDistance && _haveArrow) {
        _haveArrow = false;
        marker->TakeArrow(*arrow);
    } else if (distance > HandOverDistance && !_haveArrow) {
        TakeArrow(*arrow);
    }
}

void TutorialNavigatorArrow::TakeArrow(engine::SceneObject& arrow) {
    // Holding it again: the hand-over above counts on knowing who has it.
    _haveArrow = true;
    if (engine::SceneObject* anchor = arrowPosition.Get()) TutorialTileArrow::FlyArrowTo(arrow, *anchor);
}

// Puts the arrow on the anchor at once, where TakeArrow would start a flight.
void TutorialNavigatorArrow::ResetArrow() {
    _haveArrow = true;
    engine::SceneObject* arrow = arrowTransform.Get();
    engine::SceneObject* anchor = arrowPosition.Get();
    if (!arrow || !anchor) return;
    engine::Transform& t = arrow->GetTransform();
    t.SetParent(&anchor->GetTransform(), false);
    t.SetLocalPosition(engine::Vec3::Zero());
    t.SetLocalRotation(engine::Quat::Identity());
}

void TutorialNavigatorArrow::SetInvisibleMode(bool invisible) {
    _invisible = invisible;
    ShowArrow();
}

void TutorialNavigatorArrow::SetStickMode(bool stick) {
    // Fetched before the mode changes, because OnFrame would bring the arrow back only from beyond
    // the hand-over distance. With stick mode turned off near the marker, the next frame may hand
    // it over again.
    if (engine::SceneObject* arrow = arrowTransform.Get()) TakeArrow(*arrow);
    _stickMode = stick;
}

void TutorialNavigatorArrow::ShowArrow() {
    // Both reasons to hide must be gone: coming back from a trip does not reveal an arrow that
    // invisible mode still hides.
    if (engine::SceneObject* arrow = arrowTransform.Get()) arrow->SetActive(!_invisible && !_away);
}

bool TutorialNavigatorArrow::IsArrowShown() const {
    const engine::SceneObject* arrow = arrowTransform.Get();
    return arrow && arrow->ActiveInHierarchy();
}

void TutorialNavigatorArrow::OnPlayerEnter(const GameEvents::PlayerEnter& event) {
    if (event.type != ObjectType::GiantPopIt) return;
    _away = true;
    ShowArrow();
}

void TutorialNavigatorArrow::OnPlayerExit(const GameEvents::PlayerExit& event) {
    if (event.type != ObjectType::GiantPopIt) return;
    _away = false;
    ShowArrow();
}
