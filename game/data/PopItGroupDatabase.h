#pragma once
#include <map>
#include <string>

#include "game/data/Database.h"

// A pop-it group as the player sees it in the helper rows.
struct PopItGroupData {
    int32_t groupId = 0;
    std::string groupName;
    std::string icon;  // sprite id
};

// The definition assets of the folder "PopItGroup" by group id.
class PopItGroupDatabase : public Database {
public:
    static constexpr const char* PopItGroupDataPath = "PopItGroup";

    // Throws TableError on a missing folder, a bad field or a repeated id.
    PopItGroupDatabase();

    // Null, with a logged error, for an unknown id.
    const PopItGroupData* GetPopItGroupData(int id) const;
    const std::map<int, PopItGroupData>& Groups() const { return _popItGroupDatas; }

private:
    std::map<int, PopItGroupData> _popItGroupDatas;
};
