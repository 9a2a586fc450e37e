/*
 * Owns the saved records of all storages and decides when they reach disk. The constructor loads
 * them and registers with GameSaver. Updates change a record in place and then go through Changed,
 * which either leaves the write to GameSaver or saves at once. A map finds records by id and a
 * separate list keeps their order, so both must always hold the same ids.
 */
#include "game/data/StorageDatabase.h"

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/SaveJson.h"
#include "game/data/GameSaver.h"
#include "game/data/SaveFiles.h"

bool StorageDatabase::HasShape(const engine::Json& value) {
    return engine::SaveJson::IsDictionaryOf<int>(value, &StorageData::HasShape);
}

StorageDatabase::StorageDatabase() {
    // Loading comes first, so that GameSaver gets to know this object only once its records are in
    // place.
    Load();
    GameSaver::Register(*this, GameSaver::Order::Storages);
}

// GameSaver is given a reference to this object, which must not outlive it.
StorageDatabase::~StorageDatabase() { GameSaver::Unregister(*this); }

void StorageDatabase::SaveData() {
    if (_changed) Save();
}

void StorageDatabase::Changed() {
    _changed = true;
    // The flag is set before the request, because SaveData writes nothing without it. A refused
    // request means that nobody else will write, so it is done here.
    if (!GameSaver::RequestProgressSave()) Save();
}

void StorageDatabase::Load() {
    _storageData.clear();
    _order.clear();
    auto saved = SaveFiles::Load(SAVE_ID, &HasShape);
    if (!saved) return;
    // The values stay raw JSON at this step so that a single bad record can be skipped below while
    // the others load.
    auto entries = engine::SaveJson::Entries<int, engine::Json>(*saved, "storage_data",
                                                                [](const engine::Json& v) { return v; });
    for (auto& [id, record] : entries) {
        if (!record.is_object()) {
            engine::SaveJson::WarnWrongKind("storage_data value", "object", record);
            continue;
        }
        // The id joins the order only when the map accepted it, which keeps the list free of
        // duplicates.
        if (_storageData.emplace(id, StorageData::FromJson(record, id)).second) _order.push_back(id);
    }
}

void StorageDatabase::Save() {
    std::vector<std::pair<int, const StorageData*>> entries;
    for (int id : _order) entries.emplace_back(id, &_storageData.at(id));
    // A failed save leaves the flag set, so the next SaveData tries again.
    if (SaveFiles::Save(SAVE_ID, engine::SaveJson::Dictionary(entries, [](const StorageData* d) { return d->ToJson(); })))
        _changed = false;
}

// Adding other storages doesn't move map elements, so the reference holds until Load clears the
// map. Edits made through it don't set the changed flag.
StorageData& StorageDatabase::GetStorageData(int storageId) {
    auto it = _storageData.find(storageId);
    if (it != _storageData.end()) return it->second;
    _order.push_back(storageId);
    return _storageData.emplace(storageId, StorageData::New(storageId)).first->second;
}

const StorageData* StorageDatabase::Find(int storageId) const {
    auto it = _storageData.find(storageId);
    return it == _storageData.end() ? nullptr : &it->second;
}

// Unlike GetStorageData this creates nothing, so an update with a mistaken id can't add a storage
// to the save.
StorageData* StorageDatabase::Existing(int storageId, const char* operation) {
    auto it = _storageData.find(storageId);
    if (it != _storageData.end()) return &it->second;
    engine::Console::Error(engine::Format("{0}: storage {1} was never fetched", operation, storageId));
    return nullptr;
}

void StorageDatabase::UpdateCapacityLevel(int storageId, int newLevel) {
    StorageData* data = Existing(storageId, "UpdateCapacityLevel");
    if (!data) return;
    data->capacityLevel = newLevel;
    Changed();
}

void StorageDatabase::UpdateHelperLevel(int storageId, int helperIdx, int level) {
    StorageData* data = Existing(storageId, "UpdateHelperLevel");
    if (!data) return;
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (helperIdx < 0 || helperIdx >= POPIT_GROUPS_COUNT) {
        engine::Console::Error(engine::Format("UpdateHelperLevel: storage {0} has no helper {1}", storageId, helperIdx));
        return;
    }
    data->popitGroupLevels[static_cast<size_t>(helperIdx)] = level;
    Changed();
}
