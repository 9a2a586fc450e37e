#pragma once
#include <algorithm>

#include "engine/Scenes.h"
#include "engine/Volume.h"

// A toy being played: the game blends its screen effect in and moves the toy to the play layer.
// The window then draws the toy over a veiled world and puts the world's labels away, as a phone
// draws the toy with a camera of its own.
class CloseUp {
public:
    static constexpr const char* PlayLayer = "UI";

    // How far the close-up is in, 0 (none) to 1: the weight of the scenes' screen effect.
    static float Weight(const engine::Scenes& scenes) {
        const engine::Volume* volume = scenes.FindObjectOfType<engine::Volume>();
        return volume && volume->Enabled() ? std::clamp(volume->weight, 0.0f, 1.0f) : 0.0f;
    }
};
