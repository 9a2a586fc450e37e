/*
 * Defines one storage's saved record: its starting values, its JSON form and the tolerant way
 * back. Reading starts from a fresh record and lays the saved members over it, so whatever is
 * absent keeps a usable value.
 */
#include "game/data/StorageData.h"

#include <vector>

#include "engine/Console.h"
#include "engine/SaveJson.h"

// Ids other than the two listed, unknown ones included, share the default groups.
std::array<int, StorageData::POPIT_GROUPS_COUNT> StorageData::GroupsOf(int storageId) {
    switch (storageId) {
        case 10101: return {10201, 10301, 10401};
        case 10201: return {10501, 10601, 10701};
        default: return {10801, 10901, 11001};
    }
}

StorageData StorageData::New(int storageId) {
    StorageData data;
    data.storageId = storageId;
    data.capacityLevel = 1;
    data.popitGroupIds = GroupsOf(storageId);
    data.popitGroupLevels = {0, 0, 0};
    return data;
}

engine::Json StorageData::ToJson() const {
    engine::Json out = engine::Json::object();
    out["storageId"] = storageId;
    out["capacityLevel"] = capacityLevel;
    out["popitGroupIds"] = engine::SaveJson::Array(popitGroupIds);
    out["popitGroupLevels"] = engine::SaveJson::Array(popitGroupLevels);
    return out;
}

namespace {
void ReadSlots(const engine::Json& object, const char* member, int storageId,
               std::array<int, StorageData::POPIT_GROUPS_COUNT>& slots) {
    const engine::Json& value = engine::SaveJson::Child(object, member);
    // An absent list leaves the slots as the caller filled them, without a warning.
    if (value.is_null()) return;
    std::vector<int> items = engine::SaveJson::Items<int>(value, member);
    if (items.size() != slots.size())
        engine::Console::Warning("Storage " + std::to_string(storageId) + ": " + member + " holds " +
                                 std::to_string(items.size()) + " entries instead of 3");
    // Stops at the shorter of the two: levels saved as [2, 5] over {0, 0, 0} give {2, 5, 0}, and
    // [1, 2, 3, 4] gives {1, 2, 3}.
    for (size_t i = 0; i < slots.size() && i < items.size(); ++i) slots[i] = items[i];
}
}  // namespace

StorageData StorageData::FromJson(const engine::Json& object, int storageId) {
    StorageData data = New(storageId);
    // The id passed in picks the default groups and is the fallback, but a storageId saved in the
    // record wins.
    data.storageId = engine::SaveJson::Member(object, "storageId", storageId);
    data.capacityLevel = engine::SaveJson::Member(object, "capacityLevel", 1);
    ReadSlots(object, "popitGroupIds", storageId, data.popitGroupIds);
    ReadSlots(object, "popitGroupLevels", storageId, data.popitGroupLevels);
    return data;
}

// List lengths are not checked, so a list of two or four integers still passes and is adjusted on
// reading.
bool StorageData::HasShape(const engine::Json& object) {
    using namespace engine::SaveJson;
    auto isInt = [](const engine::Json& v) { return Is<int>(v); };
    auto isIntList = [&](const engine::Json& v) { return IsArrayOf(v, isInt); };
    return object.is_object() && MemberIs(object, "storageId", isInt) && MemberIs(object, "capacityLevel", isInt) &&
           MemberIs(object, "popitGroupIds", isIntList) && MemberIs(object, "popitGroupLevels", isIntList);
}
