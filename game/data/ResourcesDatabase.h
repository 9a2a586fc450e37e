#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/data/Database.h"

enum class ResourcesType : int32_t { PopIt = 0, NonPopIt = 1 };

// One resource kind; the game knows it by its asset name ("0PopIt", "Soap").
struct SOResources {
    std::string name;  // the asset name
    std::string id;    // authored, unread
    ResourcesType type = ResourcesType::PopIt;
    int32_t coinValue = 0;  // coins per unit at a shop
    int32_t maxCount = 0;   // authored, unread
    std::string sprite;
};

// The definition assets of the folder "GameResources", in the loader's (name) order.
class ResourcesDatabase : public Database {
public:
    static constexpr const char* Path = "GameResources";

    // Throws TableError on a missing folder or a bad field.
    ResourcesDatabase();
    explicit ResourcesDatabase(std::vector<SOResources> resources) : _resources(std::move(resources)) {}

    // The first kind of that name (ordinal comparison); null, with a logged error, when none.
    const SOResources* GetResources(std::string_view id) const;
    const std::vector<SOResources>& GetEveryResources() const { return _resources; }

private:
    std::vector<SOResources> _resources;
};
