/*
 * Maps shop ids to goods in code; any id not listed gets the default three.
 */
#include "game/data/StoreDatabase.h"

StoreData StoreDatabase::GetStoreData(int id) const {
    switch (id) {
        case 10201: return {"2PopIt", "3PopIt", "Soap"};
        case 10301: return {"4PopIt", "5PopIt", "Bean"};
        default: return {"0PopIt", "1PopIt", "Spinner"};
    }
}
