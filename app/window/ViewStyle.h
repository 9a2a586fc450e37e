#pragma once
#include <string>
#include <unordered_map>

#include "engine/Math.h"

// How the window shows ids it only knows by name: a material id's colour. Data, so the look grows
// with the content without new drawing code.
class ViewStyle {
public:
    void SetMaterialColor(const std::string& materialId, engine::Color color) { _materials[materialId] = color; }
    // The renderer's own colour unless it is plain white; then the material's, else a soft colour
    // picked from the material id so different materials stay apart.
    engine::Color RendererColor(const std::string& materialId, engine::Color own) const;

    // The soft background used when there is no camera.
    engine::Color background{0.78f, 0.86f, 0.93f, 1};

private:
    std::unordered_map<std::string, engine::Color> _materials;
};
