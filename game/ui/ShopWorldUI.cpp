/*
 * Fills a shop's label from the resource database: slot 0 shows the sprite and coin value of
 * goodsId1, slot 1 those of goodsId2 and slot 2 those of goodsId3.
 */
#include "game/ui/ShopWorldUI.h"

#include <string>

#include "engine/Image.h"
#include "engine/Text.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StoreDatabase.h"

void ShopWorldUI::Initialize(const StoreData& storeData) {
    auto* database = DatabaseCenter::Get<ResourcesDatabase>();
    if (!database) return;
    const std::array<const std::string*, 3> goods{&storeData.goodsId1, &storeData.goodsId2, &storeData.goodsId3};
    for (size_t i = 0; i < goods.size(); ++i) {
        const SOResources* resource = database->GetResources(*goods[i]);
        // An id the database does not know leaves its slot untouched, and the following slots are
        // still filled.
        if (!resource) continue;
        if (engine::Image* image = sellUI[i].Get()) image->spriteId = resource->sprite;
        if (engine::Text* text = sellPrice[i].Get()) text->text = std::to_string(resource->coinValue);
    }
}
