#pragma once
#include <string>

#include "game/data/Database.h"

// The three resource kinds a shop buys.
struct StoreData {
    std::string goodsId1;
    std::string goodsId2;
    std::string goodsId3;
};

// The goods of each shop: a fixed mapping by shop id.
class StoreDatabase : public Database {
public:
    StoreData GetStoreData(int id) const;
};
