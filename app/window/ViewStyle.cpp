#include "app/window/ViewStyle.h"

#include <array>
#include <functional>

namespace {
// Clear, friendly colours that read well under the view's lighting.
constexpr std::array<engine::Color, 8> Palette = {{
    {0.96f, 0.55f, 0.45f, 1},  // coral
    {0.42f, 0.74f, 0.96f, 1},  // sky
    {0.55f, 0.85f, 0.52f, 1},  // leaf
    {0.99f, 0.80f, 0.36f, 1},  // sun
    {0.74f, 0.58f, 0.93f, 1},  // lilac
    {0.38f, 0.83f, 0.80f, 1},  // teal
    {0.98f, 0.62f, 0.80f, 1},  // pink
    {0.80f, 0.69f, 0.55f, 1},  // sand
}};
}  // namespace

engine::Color ViewStyle::RendererColor(const std::string& materialId, engine::Color own) const {
    if (!(own == engine::Color{})) return own;
    if (auto it = _materials.find(materialId); it != _materials.end()) return it->second;
    if (materialId.empty()) return {0.92f, 0.92f, 0.90f, 1};
    return Palette[std::hash<std::string>{}(materialId) % Palette.size()];
}
