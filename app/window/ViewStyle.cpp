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

ViewStyle ViewStyle::Default() {
    using S = Shape;
    ViewStyle style;
    // The slot's arrow turns and floats over the land on sale.
    style.SetMeshLook("SlotArrow", {S::Cone, 120, 0.15f});
    // Bubbles, pop tools, trees and characters read as round things.
    for (const char* word : {"Bubble", "PopIt", "Popper", "Tree", "Bush", "Player", "Helper", "Character", "Coin"})
        style.AddMeshWord(word, {S::Cylinder, 0, 0});
    style.AddMeshWord("Arrow", {S::Cone, 120, 0.15f});
    style.SetMaterialColor("Gold", {1.0f, 0.80f, 0.20f, 1});
    style.SetMaterialColor("Golden", {1.0f, 0.80f, 0.20f, 1});
    style.SetMaterialColor("Water", style.water);
    style.AddSpriteWord("Coin", {Icon::Coin, {1.0f, 0.78f, 0.18f, 1}});
    style.AddSpriteWord("Land", {Icon::Land, {0.45f, 0.78f, 0.40f, 1}});
    style.AddSpriteWord("Gear", {Icon::Gear, {0.55f, 0.60f, 0.68f, 1}});
    style.AddSpriteWord("Close", {Icon::Close, {0.93f, 0.36f, 0.36f, 1}});
    // A popup's dimmer keeps the world in sight behind it.
    style.AddSpriteWord("UI/Dim", {Icon::Plain, {1, 1, 1, 1}, 0.45f});
    return style;
}

engine::Color ViewStyle::RendererColor(const std::string& materialId, engine::Color own) const {
    // A material the style names (gold bubbles) outranks the renderer's resting colour.
    if (auto it = _materials.find(materialId); it != _materials.end()) return it->second;
    if (!(own == engine::Color{})) return own;
    if (materialId.empty()) return {0.92f, 0.92f, 0.90f, 1};
    return Palette[std::hash<std::string>{}(materialId) % Palette.size()];
}

ViewStyle::MeshLook ViewStyle::Look(const std::string& meshId) const {
    if (auto it = _meshes.find(meshId); it != _meshes.end()) return it->second;
    for (const auto& [word, look] : _meshWords)
        if (meshId.find(word) != std::string::npos) return look;
    return {};
}

ViewStyle::SpriteLook ViewStyle::Sprite(const std::string& spriteId) const {
    for (const auto& [word, look] : _spriteWords)
        if (spriteId.find(word) != std::string::npos) return look;
    return {};
}
