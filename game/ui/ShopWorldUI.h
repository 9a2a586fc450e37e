#pragma once
#include <array>

#include "engine/Object.h"
#include "game/ui/BuildingWorldUI.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
struct StoreData;

// The label above a shop: the three goods it buys and their prices.
class ShopWorldUI : public BuildingWorldUI {
public:
    ENGINE_COMPONENT(ShopWorldUI)

    std::array<engine::Ref<engine::Image>, 3> sellUI;
    std::array<engine::Ref<engine::Text>, 3> sellPrice;

    void Initialize(const StoreData& storeData);
};
