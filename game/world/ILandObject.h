#pragma once

// An object standing on a tile that learns when its land opens (shop, storage, minigame, pop-it
// panel). The tile tells every one among its descendants, inactive ones included.
class ILandObject {
public:
    virtual ~ILandObject() = default;
    virtual void OnLandActivated() = 0;
};
