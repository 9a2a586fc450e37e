#pragma once
#include "game/data/TileData.h"

// What world generation needs of the object it places on a Store, Storage or Minigame tile
// (FidgetShop, FidgetStorage, Minigame): the id the row's type value is matched against.
// Implemented by those components.
class IPlacedObject {
public:
    virtual ~IPlacedObject() = default;
    // TileType::Store, Storage or Minigame.
    virtual TileType PlacedOn() const = 0;
    // storeIndex, storageId or the minigame id.
    virtual int PlacedObjectId() const = 0;
    // Called once every tile exists (storages hire their helpers here).
    virtual void Initialize() {}
};
