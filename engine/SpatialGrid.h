#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Uniform grid over the ground plane for finding rectangles that may overlap. Rebuilt in one pass
// (a counting sort of cell references into hashed buckets), so it holds no per-cell allocations;
// cells that share a bucket only add candidates the bounds tests drop. Items spanning many cells
// are kept aside and tested against everything. A grid of a few items makes no buckets: testing
// them all costs less than sorting them into cells. Every pair or item is reported once, in an
// order fixed by the items added.
class SpatialGrid {
public:
    explicit SpatialGrid(float cellSize = 4.0f) { SetCellSize(cellSize); }

    void SetCellSize(float size);
    float CellSize() const { return _cellSize; }

    // Building: Clear, Add every item, Build; the pair walks need the Build.
    void Clear();
    void Add(uint32_t id, float minX, float minZ, float maxX, float maxZ);
    void Build();
    size_t Size() const { return _items.size(); }

    // Appends to out the ids of the items whose bounds touch the query rectangle.
    void Query(float minX, float minZ, float maxX, float maxZ, std::vector<uint32_t>& out) const {
        ForEachTouching(minX, minZ, maxX, maxZ, [&out](uint32_t id) { out.push_back(id); });
    }

    // Calls f(id) once for every item whose bounds touch the query rectangle.
    template <class F>
    void ForEachTouching(float minX, float minZ, float maxX, float maxZ, F&& f) const {
        if (_items.empty()) return;
        const Box q{minX, minZ, maxX, maxZ};
        int32_t x0 = Cell(minX), x1 = Cell(maxX), z0 = Cell(minZ), z1 = Cell(maxZ);
        if (_bucketStart.empty() || static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) {
            for (const Item& it : _items)
                if (Touch(it, q)) f(it.id);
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
                        f(ref.id);
                }
            }
        for (uint32_t index : _large)
            if (Touch(_items[index], q)) f(_items[index].id);
    }

    // Calls f(id, id) once for every two items whose bounds touch.
    template <class F>
    void ForEachPair(F&& f) const {
        if (_items.size() < 2) return;
        if (Small()) {
            for (size_t i = 0; i < _items.size(); ++i)
                for (size_t k = i + 1; k < _items.size(); ++k)
                    if (Touch(_items[i], _items[k])) f(_items[i].id, _items[k].id);
            return;
        }
        for (uint32_t b = 0; b + 1 < _bucketStart.size(); ++b) {
            uint32_t end = _bucketStart[b + 1];
            for (uint32_t r = _bucketStart[b]; r < end; ++r)
                for (uint32_t s = r + 1; s < end; ++s)
                    if (SameCellFirstMeeting(_refs[r], _refs[s])) f(_refs[r].id, _refs[s].id);
        }
        for (size_t i = 0; i < _large.size(); ++i) {
            const Item& l = _items[_large[i]];
            for (uint32_t k = 0; k < _items.size(); ++k) {
                const Item& o = _items[k];
                bool otherLarge = std::binary_search(_large.begin(), _large.end(), k);
                if (k == _large[i] || (otherLarge && k < _large[i]) || !Touch(l, o)) continue;
                f(l.id, o.id);
            }
        }
    }

    // Calls f(idHere, idThere) for every item here and item of other whose bounds touch. Made for
    // a small grid against a large one: each cell here looks up its bucket there.
    template <class F>
    void ForEachPairWith(const SpatialGrid& other, F&& f) const {
        if (_items.empty() || other._items.empty()) return;
        if (Small()) {
            for (const Item& it : _items)
                other.ForEachTouching(it.minX, it.minZ, it.maxX, it.maxZ, [&](uint32_t id) { f(it.id, id); });
            return;
        }
        if (other.Small()) {
            for (const Item& o : other._items)
                ForEachTouching(o.minX, o.minZ, o.maxX, o.maxZ, [&](uint32_t id) { f(id, o.id); });
            return;
        }
        auto isLarge = [](const SpatialGrid& g, uint32_t k) { return std::binary_search(g._large.begin(), g._large.end(), k); };
        if (!other._bucketStart.empty())
            for (const Ref& r : _refs) {
                uint32_t b = other.Bucket(r.x, r.z);
                for (uint32_t s = other._bucketStart[b], end = other._bucketStart[b + 1]; s < end; ++s)
                    if (SameCellFirstMeeting(r, other._refs[s])) f(r.id, other._refs[s].id);
            }
        for (uint32_t index : _large)
            for (const Item& o : other._items)
                if (Touch(_items[index], o)) f(_items[index].id, o.id);
        for (uint32_t index : other._large)
            for (uint32_t k = 0; k < _items.size(); ++k)
                if (!isLarge(*this, k) && Touch(_items[k], other._items[index]))
                    f(_items[k].id, other._items[index].id);
    }

private:
    static constexpr int64_t kMaxItemCells = 64;
    static constexpr int64_t kMaxQueryCells = 1024;
    static constexpr size_t kSmallGrid = 32;

    struct Box {
        float minX, minZ, maxX, maxZ;
    };
    // Built without buckets (see Build).
    bool Small() const { return _bucketStart.empty(); }

    struct Item {
        uint32_t id;
        float minX, minZ, maxX, maxZ;
        int32_t x0, z0, x1, z1;
    };
    // An item in one of its cells, with what the tests read, so a bucket is read in one sweep.
    struct Ref {
        float minX, minZ, maxX, maxZ;
        int32_t x0, z0;  // the item's first cell
        int32_t x, z;    // this cell
        uint32_t id;
    };

    template <class A, class B>
    static bool Touch(const A& a, const B& b) {
        return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minZ <= b.maxZ) & (b.minZ <= a.maxZ);
    }
    // Two items that share a cell are reported in the first cell they share only; one combined
    // test, as which refs pass is hard to predict.
    static bool SameCellFirstMeeting(const Ref& a, const Ref& b) {
        return unsigned(a.x == b.x) & unsigned(a.z == b.z) & unsigned(a.x == std::max(a.x0, b.x0)) &
               unsigned(a.z == std::max(a.z0, b.z0)) & unsigned(Touch(a, b));
    }

    int32_t Cell(float v) const {
        float c = v * _inverseCell;
        // Far-away (or not finite) coordinates share the border cells instead of overflowing.
        if (!(c > -1e9f)) return -1000000000;
        if (!(c < 1e9f)) return 1000000000;
        auto i = static_cast<int32_t>(c);
        return i - (c < static_cast<float>(i) ? 1 : 0);
    }
    uint32_t Bucket(int32_t x, int32_t z) const {
        uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(z) * 0x85EBCA77u;
        return (h ^ (h >> 15)) & _bucketMask;
    }

    float _cellSize = 4.0f;
    float _inverseCell = 0.25f;
    std::vector<Item> _items;
    std::vector<uint32_t> _large;        // item indices, ascending
    std::vector<uint32_t> _bucketStart;  // bucket b holds _refs[_bucketStart[b] .. _bucketStart[b + 1])
    std::vector<Ref> _refs;
    std::vector<uint32_t> _cursor;       // scratch of Build
    uint32_t _bucketMask = 15;
};

}  // namespace engine
