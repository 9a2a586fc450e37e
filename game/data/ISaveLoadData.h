#pragma once

// Something that loads, saves and deletes its own saved state.
class ISaveLoadData {
public:
    virtual ~ISaveLoadData() = default;
    virtual void LoadData() = 0;
    virtual void SaveData() = 0;
    virtual void DeleteData() = 0;
};
