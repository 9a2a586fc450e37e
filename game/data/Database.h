#pragma once

// Base of every table registered in DatabaseCenter.
class Database {
public:
    virtual ~Database() = default;
};
