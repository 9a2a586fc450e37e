#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = uint32_t;

// The 32 layers by name and the physics interaction matrix (every pair interacts by default).
class Layers {
public:
    Layers();
    int NameToLayer(std::string_view name) const;  // -1 when unknown
    std::string_view LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;

    bool Interact(int a, int b) const;
    void SetInteract(int a, int b, bool interact);

    static Layers& Current();

private:
    std::array<std::string, 32> _names;
    std::array<uint32_t, 32> _matrix;
};

}  // namespace engine
