/*
 * Changes the held amounts and moves them to and from save files as JSON.
 */
#include "game/play/Inventory.h"

#include "game/data/Saturating.h"
#include "game/data/SaveFiles.h"

void Inventory::Add(const std::string& resourceId, int amount) {
    // A reference, so the sum is written back into the dictionary; a negative amount takes
    // resources out.
    int& held = _resourcesDictionary[resourceId];
    held = SaturatingAdd(held, amount);
}

void Inventory::Save(std::string_view key) const { SaveFiles::Save(key, _resourcesDictionary.ToJson()); }

Inventory Inventory::Load(std::string_view key) {
    if (!SaveFiles::Exists(key)) return {};
    // Content that fails the HasShape check also ends as an empty inventory.
    auto stored = SaveFiles::Load(key, &ResourceAmounts::HasShape);
    return stored ? Inventory(ResourceAmounts::FromJson(*stored, key)) : Inventory();
}
