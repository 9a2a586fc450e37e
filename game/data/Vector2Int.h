#pragma once
#include <cstdint>

// A pair of grid coordinates.
struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Vector2Int&) const = default;
};
