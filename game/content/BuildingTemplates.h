#pragma once
#include <vector>

#include "engine/Object.h"

class IslandObject;
class SceneValues;

// The shop templates ("shops", matched on storeIndex) and the storage templates ("storages",
// matched on storageId), each with its label. A building stands on the back half of its cell;
// its trigger area on "BuildingTrigger" covers the front half, towards the road north of it
// (grid y − 1). A storage's three helpers (inactive until placed and hired) wait on its doormat.
std::vector<engine::Ref<IslandObject>> BuildShopTemplates(const SceneValues& play);
std::vector<engine::Ref<IslandObject>> BuildStorageTemplates(const SceneValues& play);
