#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// 32-bit FNV-1a over the text's bytes: the same on every run, build and machine, unlike
// std::hash. For names of cache files and similar keys, not for security.
constexpr uint32_t StableHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace engine
