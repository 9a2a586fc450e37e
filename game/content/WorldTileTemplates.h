#pragma once
#include <vector>

#include "engine/Object.h"

class IslandTile;
class SceneValues;

// The land tile templates by road id, in the values' order (the first is the fallback): each
// has its land (appear animation, land pieces) and its purchase slot (decal and trigger on the
// layer "Purchase Slot", land-count and cost labels, spinning arrow, "NEW" feedback).
std::vector<engine::Ref<IslandTile>> BuildTileTemplates(const SceneValues& values);
