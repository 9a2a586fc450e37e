#pragma once
#include <stdexcept>
#include <string>

// Shipped data that a table cannot be built from: a missing resource, a cell of the wrong kind,
// a repeated key. It aborts the table's construction; the boot shows it and stops there.
class TableError : public std::runtime_error {
public:
    explicit TableError(const std::string& what) : std::runtime_error(what) {}
};
