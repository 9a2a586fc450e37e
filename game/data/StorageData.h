#pragma once
#include <array>

#include "engine/Json.h"

// The saved levels of one storage: its capacity level and, per helper slot, the pop-it group it
// serves and its level (0 = not hired yet).
struct StorageData {
    static constexpr int POPIT_GROUPS_COUNT = 3;

    int storageId = 0;
    int capacityLevel = 1;
    std::array<int, POPIT_GROUPS_COUNT> popitGroupIds{};
    std::array<int, POPIT_GROUPS_COUNT> popitGroupLevels{};

    // A storage seen for the first time: capacity level 1, no helpers, the groups of its id.
    static StorageData New(int storageId);
    // The helper groups a storage serves, fixed by its id.
    static std::array<int, POPIT_GROUPS_COUNT> GroupsOf(int storageId);

    engine::Json ToJson() const;
    // Tolerant: members that are missing or of the wrong kind keep the new record's values;
    // helper arrays of another length are cut or filled up to three entries (with a warning).
    static StorageData FromJson(const engine::Json& object, int storageId);
    // An object whose members present are of their kinds (integers, lists of integers).
    static bool HasShape(const engine::Json& object);

    bool operator==(const StorageData&) const = default;
};
