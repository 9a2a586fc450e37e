#include "engine/SpatialGrid.h"

#include <cmath>

namespace engine {

void SpatialGrid::SetCellSize(float size) {
    _cellSize = std::isfinite(size) && size > 1e-3f ? size : 4.0f;
    _inverseCell = 1.0f / _cellSize;
}

void SpatialGrid::Clear() {
    _items.clear();
    _large.clear();
    _refs.clear();
    _bucketStart.clear();
}

// The cells are worked out by Build, when the grid is big enough to use them.
void SpatialGrid::Add(uint32_t id, float minX, float minZ, float maxX, float maxZ) {
    _items.push_back({id, minX, minZ, maxX, maxZ, 0, 0, 0, 0});
}

void SpatialGrid::Build() {
    _large.clear();
    _refs.clear();
    _bucketStart.clear();
    if (_items.size() <= kSmallGrid) return;
    size_t refs = 0;
    for (uint32_t i = 0; i < _items.size(); ++i) {
        Item& it = _items[i];
        it.x0 = Cell(it.minX), it.z0 = Cell(it.minZ), it.x1 = Cell(it.maxX), it.z1 = Cell(it.maxZ);
        int64_t cells = static_cast<int64_t>(it.x1 - it.x0 + 1) * (it.z1 - it.z0 + 1);
        if (cells > kMaxItemCells) _large.push_back(i);
        else refs += static_cast<size_t>(cells);
    }
    uint32_t buckets = 16;
    while (buckets < refs) buckets *= 2;
    _bucketMask = buckets - 1;
    _bucketStart.assign(buckets + 1, 0);
    // Counting sort: the bucket of every cell reference, the bucket sizes, then the refs in place.
    _cursor.resize(refs);
    size_t n = 0, nextLarge = 0;
    for (uint32_t i = 0; i < _items.size(); ++i) {
        if (nextLarge < _large.size() && _large[nextLarge] == i) {
            ++nextLarge;
            continue;
        }
        const Item& it = _items[i];
        for (int32_t z = it.z0; z <= it.z1; ++z)
            for (int32_t x = it.x0; x <= it.x1; ++x) {
                uint32_t b = Bucket(x, z);
                _cursor[n++] = b;
                ++_bucketStart[b];
            }
    }
    for (uint32_t b = 1; b < buckets; ++b) _bucketStart[b] += _bucketStart[b - 1];  // now each bucket's end
    _bucketStart[buckets] = static_cast<uint32_t>(refs);
    _refs.resize(refs);
    n = 0;
    nextLarge = 0;
    for (uint32_t i = 0; i < _items.size(); ++i) {
        if (nextLarge < _large.size() && _large[nextLarge] == i) {
            ++nextLarge;
            continue;
        }
        const Item& it = _items[i];
        for (int32_t z = it.z0; z <= it.z1; ++z)
            for (int32_t x = it.x0; x <= it.x1; ++x) {
                uint32_t b = _cursor[n++];
                // Filling each bucket from its end leaves its start in _bucketStart[b] and its
                // items in reverse order; the order of pairs does not matter, only that it is fixed.
                _refs[--_bucketStart[b]] = {it.minX, it.minZ, it.maxX, it.maxZ, it.x0, it.z0, x, z, it.id};
            }
    }
}

}  // namespace engine
