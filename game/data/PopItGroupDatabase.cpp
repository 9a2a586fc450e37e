/*
 * Builds a lookup of pop-it groups from definition assets once, in the constructor; after that the
 * table is only read.
 */
#include "game/data/PopItGroupDatabase.h"

#include "engine/Console.h"
#include "engine/Format.h"
#include "game/data/AssetReader.h"
#include "game/data/TableError.h"

PopItGroupDatabase::PopItGroupDatabase() {
    for (const auto& asset : AssetReader::LoadFolder(PopItGroupDataPath)) {
        AssetReader fields(PopItGroupDataPath, asset);
        PopItGroupData data{fields.Int("groupId"), fields.Text("groupName"), fields.Text("icon")};
        // emplace refuses a key already present, so a repeated id stops the load instead of
        // silently dropping one of the two groups.
        if (!_popItGroupDatas.emplace(data.groupId, data).second)
            throw TableError(std::string(PopItGroupDataPath) + "/" + asset.name + ": group id " +
                             std::to_string(data.groupId) + " is used by another asset");
    }
}

// The pointer refers into the map and is valid as long as this database lives.
const PopItGroupData* PopItGroupDatabase::GetPopItGroupData(int id) const {
    auto it = _popItGroupDatas.find(id);
    if (it != _popItGroupDatas.end()) return &it->second;
    engine::Console::Error(engine::Format("No PopItGroupData with id {0}", id));
    return nullptr;
}
