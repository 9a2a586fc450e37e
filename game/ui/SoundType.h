#pragma once
#include <cstdint>

// The kinds of game sound; AudioController maps each to its clip (or a random one of its variants).
enum class SoundType : int32_t {
    PopIt = 0,
    GoldenPopIt = 1,
    PopItPanelSpin = 2,
    Walk = 3,
    WalkWood = 4,
    LandCoinReduce = 5,
    LandOpen = 6,
    ShopSell = 7,
    StorageUpgrade = 8,
    UIClick = 9,
    UICoinGet = 10,
    UIResourcesGet = 11,
    UIPopUp = 12,
    UIPopUpRV = 13,
    UIMinigameEnter = 14,
    Spinner = 15,
    Bean = 16,
};
