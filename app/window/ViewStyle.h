#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

// How the window shows ids it only knows by name: a mesh id's shape and motion, a material id's
// colour. Data, so the look grows with the content without new drawing code.
class ViewStyle {
public:
    enum class Shape { Box, Cylinder, Cone };
    struct MeshLook {
        Shape shape = Shape::Box;
        float spin = 0;  // degrees per second about the vertical, a view-only motion
        float bob = 0;   // units up and down, a view-only motion
    };

    // The look the world's content asks for.
    static ViewStyle Default();

    void SetMaterialColor(const std::string& materialId, engine::Color color) { _materials[materialId] = color; }
    // An exact mesh id.
    void SetMeshLook(const std::string& meshId, MeshLook look) { _meshes[meshId] = look; }
    // Any mesh id containing the word, when no exact id matches; the first added word wins.
    void AddMeshWord(const std::string& word, MeshLook look) { _meshWords.push_back({word, look}); }

    // The renderer's own colour unless it is plain white; then the material's, else a soft colour
    // picked from the material id so different materials stay apart.
    engine::Color RendererColor(const std::string& materialId, engine::Color own) const;
    MeshLook Look(const std::string& meshId) const;

    // A sprite id's icon, drawn in place of a picture the window does not have.
    enum class Icon { Plain, Coin, Land, Gear, Close };
    struct SpriteLook {
        Icon icon = Icon::Plain;
        engine::Color color{1, 1, 1, 1};
        // Multiplies a plain image's own opacity: a screen dimmer may let more of the world through.
        float alphaScale = 1;
    };
    // Any sprite id containing the word; the first added word wins.
    void AddSpriteWord(const std::string& word, SpriteLook look) { _spriteWords.push_back({word, look}); }
    // Plain (the image's own colour) when no word matches.
    SpriteLook Sprite(const std::string& spriteId) const;

    // The soft background used when there is no camera.
    engine::Color background{0.78f, 0.86f, 0.93f, 1};
    // The sea under a world's islands.
    engine::Color water{0.16f, 0.52f, 0.74f, 1};
    float waterLevel = -0.12f;

private:
    std::unordered_map<std::string, engine::Color> _materials;
    std::unordered_map<std::string, MeshLook> _meshes;
    std::vector<std::pair<std::string, MeshLook>> _meshWords;
    std::vector<std::pair<std::string, SpriteLook>> _spriteWords;
};
