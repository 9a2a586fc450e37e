#pragma once

class Inventory;

// Something that carries resources (the characters).
class IInventoryHolder {
public:
    virtual ~IInventoryHolder() = default;
    virtual Inventory& GetInventory() = 0;
};
