/*
 * Reads one resource kind per definition asset into a list that keeps the loader's order. That
 * order also becomes the order of a new game's resource amounts.
 */
#include "game/data/ResourcesDatabase.h"

#include "engine/Console.h"
#include "game/data/AssetReader.h"
#include "game/data/TableError.h"

ResourcesDatabase::ResourcesDatabase() {
    for (const auto& asset : AssetReader::LoadFolder(Path)) {
        AssetReader fields(Path, asset);
        SOResources kind;
        kind.name = asset.name;
        kind.id = fields.Text("id", asset.name);
        int type = fields.Int("type");
        // The check comes before the cast because static_cast would accept any integer, leaving a
        // type that matches neither enumerator.
        if (type != 0 && type != 1)
            throw TableError(std::string(Path) + "/" + asset.name + ": field 'type' is " + std::to_string(type) +
                             ", not 0 (PopIt) or 1 (NonPopIt)");
        kind.type = static_cast<ResourcesType>(type);
        kind.coinValue = fields.Int("coinValue");
        kind.maxCount = fields.Int("maxCount", 0);
        kind.sprite = fields.Text("sprite");
        _resources.push_back(std::move(kind));
    }
}

// The argument is compared with the asset name, not with the authored id field.
const SOResources* ResourcesDatabase::GetResources(std::string_view id) const {
    for (const SOResources& kind : _resources)
        if (kind.name == id) return &kind;
    engine::Console::Error("No Resource with id " + std::string(id) + " exists!");
    return nullptr;
}
