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

void SpatialGrid::Add(uint32_t id, float minX, float minZ, float maxX, float maxZ) {
    _items.push_back({id, minX, minZ, maxX, maxZ, Cell(minX), Cell(minZ), Cell(maxX), Cell(maxZ)});
}

void SpatialGrid::Build() {
    _large.clear();
    size_t refs = 0;
    for (uint32_t i = 0; i < _items.size(); ++i) {
        const Item& it = _items[i];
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

void SpatialGrid::Query(float minX, float minZ, float maxX, float maxZ, std::vector<uint32_t>& out) const {
    if (_items.empty()) return;
    struct Box {
        float minX, minZ, maxX, maxZ;
    } q{minX, minZ, maxX, maxZ};
    int32_t x0 = Cell(minX), x1 = Cell(maxX), z0 = Cell(minZ), z1 = Cell(maxZ);
    if (_bucketStart.empty() || static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) {
        for (const Item& it : _items)
            if (Touch(it, q)) out.push_back(it.id);
        return;
    }
    for (int32_t z = z0; z <= z1; ++z)
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t b = Bucket(x, z);
            for (uint32_t r = _bucketStart[b], end = _bucketStart[b + 1]; r < end; ++r) {
                const Ref& ref = _refs[r];
                // Reported in the first cell the item and the query share only.
                if (unsigned(ref.x == x) & unsigned(ref.z == z) & unsigned(x == std::max(x0, ref.x0)) &
                    unsigned(z == std::max(z0, ref.z0)) & unsigned(Touch(ref, q)))
                    out.push_back(ref.id);
            }
        }
    for (uint32_t index : _large)
        if (Touch(_items[index], q)) out.push_back(_items[index].id);
}

}  // namespace engine
