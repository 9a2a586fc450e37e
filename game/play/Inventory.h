#pragma once
#include <string>
#include <string_view>

#include "game/data/ResourceAmounts.h"

// Resources a character or a storage holds, by resource id. No capacity; removing more than is
// held leaves a negative count.
class Inventory {
public:
    Inventory() = default;
    explicit Inventory(ResourceAmounts resources) : _resourcesDictionary(std::move(resources)) {}

    void Add(const std::string& resourceId, int amount);
    int Count(std::string_view resourceId) const { return _resourcesDictionary.Get(resourceId); }

    // Written as a save file under the key; Load gives an empty inventory when nothing is stored.
    void Save(std::string_view key) const;
    static Inventory Load(std::string_view key);

    const ResourceAmounts& Resources() const { return _resourcesDictionary; }

private:
    ResourceAmounts _resourcesDictionary;
};
