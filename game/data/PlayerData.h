/*
 * Holds two movement values that read 0 until OnWake sets them, so use them only after waking.
 */
#pragma once
#include "game/tl/Singleton.h"

// The player's fixed movement tuning.
class PlayerData : public Orvane::TL::Singleton<PlayerData> {
public:
    ENGINE_COMPONENT(PlayerData)

    float moveSpeed = 0;
    float popItSlowMultiplier = 0;

protected:
    void OnWake() override {
        moveSpeed = 4.5f;
        popItSlowMultiplier = 0.5f;
    }
};
