#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

// Flags that never move while more are added, so components can be pointed at theirs (see
// Component::WatchPose). Kept in chunks, so finding the raised ones reads little memory.
class StableFlags {
public:
    static constexpr size_t ChunkSize = 1024;

    size_t Size() const { return _size; }
    bool& operator[](size_t i) { return _chunks[i / ChunkSize][i % ChunkSize]; }
    void PushBack(bool value) {
        if (_size == _chunks.size() * ChunkSize) _chunks.push_back(std::make_unique<bool[]>(ChunkSize));
        (*this)[_size++] = value;
    }
    void PopBack() { (*this)[--_size] = false; }
    void Shrink(size_t size) {
        while (_size > size) PopBack();
    }

    // Calls f(index) for every raised flag, in index order; f may lower or raise any flag.
    // Reads eight flags at a time, so a few raised ones among many cost little.
    template <class F>
    void ForEachRaised(F&& f) {
        for (size_t c = 0; c * ChunkSize < _size; ++c) {
            const bool* base = _chunks[c].get();
            const size_t count = std::min(ChunkSize, _size - c * ChunkSize);
            for (size_t at = 0; at < count; at += 8) {
                uint64_t word = 0;
                std::memcpy(&word, base + at, 8);  // chunks hold whole words; flags past the end read false
                if (word == 0) continue;
                for (size_t k = 0; k < 8 && at + k < count; ++k)
                    if (base[at + k]) f(c * ChunkSize + at + k);
            }
        }
    }

private:
    std::vector<std::unique_ptr<bool[]>> _chunks;
    size_t _size = 0;
};

}  // namespace engine
