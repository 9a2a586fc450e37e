/*
 * Destroys tagged objects entering the trigger, but only while active is set.
 */
#include "game/play/SoapDestroyer.h"

#include "engine/Collider.h"
#include "engine/Scenes.h"

void SoapDestroyer::OnTriggerEnter(engine::Collider& other) {
    if (active && other.Owner().CompareTag(SoapTag)) engine::Scenes::Current().Destroy(other.Owner());
}
