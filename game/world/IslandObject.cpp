/*
 * Subscribes EndAnimation to the clip's Ended event on wake and unsubscribes on destruction, with
 * _listening telling whether _endKey is valid.
 */
#include "game/world/IslandObject.h"

void IslandObject::OnWake() {
    if (engine::ClipPlayer* clip = appearAnimation.Get()) {
        _endKey = clip->Ended.Add(this, &IslandObject::EndAnimation);
        _listening = true;
    }
}

void IslandObject::OnDestroy() {
    if (!_listening) return;
    if (engine::ClipPlayer* clip = appearAnimation.Get()) clip->Ended.Remove(_endKey);
    _listening = false;
}
