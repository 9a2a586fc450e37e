/*
 * Holds the names of 32 layers and a matrix of which pairs interact, one 32-bit row per layer.
 * Names resolve to indices, which GetMask turns into bits; index checks make out-of-range layers
 * harmless to look up or set.
 */
#include "engine/Layers.h"

#include "engine/Engine.h"

namespace engine {

Layers& Layers::Current() { return Engine::Current().GetLayers(); }

Layers::Layers() {
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "Ignore Raycast";
    _names[4] = "Water";
    _names[5] = "UI";
    // The game's own layers.
    _names[8] = "Collider";
    _names[9] = "Purchase Slot";
    _names[10] = "Player";
    _names[11] = "Building";
    // All bits set: every layer interacts with every other and with itself.
    _matrix.fill(0xFFFFFFFFu);
}

int Layers::NameToLayer(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!_names[i].empty() && _names[i] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) const {
    if (layer < 0 || layer >= 32) return {};
    return _names[layer];
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) _names[layer] = std::move(name);
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add nothing; "Player" and "UI" give bits 10 and 5, or 0x420.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

bool Layers::Interact(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (_matrix[a] >> b) & 1u;
}

void Layers::SetInteract(int a, int b, bool interact) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (interact) {
        _matrix[a] |= 1u << b;
        // Both rows are updated so that Interact(a, b) equals Interact(b, a).
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
}

}  // namespace engine
