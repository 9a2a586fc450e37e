#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class IslandTile;
class World;

// Keeps a tile object on its grid cell.
class TilePositioner : public engine::Component {
public:
    ENGINE_COMPONENT(TilePositioner)

protected:
    void OnFrame() override;

private:
    engine::Ref<World> _world;
    engine::Ref<IslandTile> _tile;
};
