#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/Math.h"
#include "game/data/Vector2Int.h"

// The values an editor would set on scene objects, read from a JSON resource ("Scene/World").
// A missing value or one of the wrong kind is logged as an error naming the resource and the key
// and reads as the fallback the builder gives, so a bad file never stops the scene.
class SceneValues {
public:
    SceneValues() = default;
    SceneValues(engine::Json root, std::string source);

    // An unreadable or unparsable resource gives empty values (every read falls back).
    static SceneValues Load(std::string_view path);

    SceneValues Section(std::string_view key) const;
    // The objects of a list member, in order.
    std::vector<SceneValues> List(std::string_view key) const;
    bool Has(std::string_view key) const;

    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    std::string Text(std::string_view key, std::string fallback) const;
    engine::Vec3 Vector(std::string_view key, engine::Vec3 fallback) const;
    // A grid cell written [x, y].
    Vector2Int Cell(std::string_view key, Vector2Int fallback) const;
    // "#RRGGBB" or "#RRGGBBAA".
    engine::Color Colour(std::string_view key, engine::Color fallback) const;

    const engine::Json& Root() const { return _root; }
    const std::string& Source() const { return _source; }

private:
    const engine::Json* Find(std::string_view key) const;
    void Bad(std::string_view key, const char* expected) const;

    engine::Json _root = engine::Json::object();
    std::string _source = "scene values";
};
