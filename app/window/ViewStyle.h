#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

// How the window shows ids it only knows by name: a mesh id's shape and motion, a material id's
// colour, a particle effect's burst, a sprite's icon. Data, so the look grows with the content
// without new drawing code.
class ViewStyle {
public:
    // Ring: a flat band half way up its bounds, round the middle; Dome: a round cap filling them;
    // Ball: a round solid filling them; Roof: a ridge along x, sloping down to the front and back.
    enum class Shape { Box, Cylinder, Cone, Ring, Dome, Ball, Roof };
    static constexpr int ShapeCount = 7;
    // One piece of a thing's silhouette, in shares of its bounds: centred at `at` from their
    // middle (±0.5 on a face), `size` across, turned by `turn` (degrees about x, y, z).
    struct Part {
        Shape shape = Shape::Box;
        engine::Vec3 at{};
        engine::Vec3 size{1, 1, 1};
        engine::Vec3 turn{};
        float shade = 1;                  // multiplies the thing's colour
        engine::Color color{0, 0, 0, 0};  // a colour of its own instead, when not clear (eyes, stripes)
    };
    struct MeshLook {
        Shape shape = Shape::Box;
        float spin = 0;    // degrees per second about the vertical, a view-only motion
        float bob = 0;     // units up and down, a view-only motion
        float shadow = 0;  // a soft shadow on the ground this many footprints across; 0: none
        float height = 1;  // the share of its bounds' height drawn, from the foot up
        // The share of the height a full press takes away, read from a deforming mesh's weights.
        float press = 0;
        float shade = 1;  // multiplies the colour
        // Drawn as these pieces instead of the one shape, when there are any.
        std::vector<Part> parts;
        // A walker's motion, from how fast it goes: a bob of this share of its height per step,
        // and a lean of this many degrees into the way it goes at full speed.
        float walkBob = 0;
        float lean = 0;
        // A bar across the front showing how full the thing's slider is (a storage's fill).
        bool fillBar = false;
        // Bubble-coloured discs on a sign above the front: the icons of what the thing's label lists
        // (a shop's goods).
        bool signIcons = false;
        // Raises a flat thing this far (units) off what it lies on, so no two faces share a plane.
        float lift = 0;
        // Shrinks a box's footprint by this much (units) on each side, so boxes laid edge to edge
        // neither share faces nor leave the edge to chance.
        float inset = 0;
    };

    // The look the world's content asks for.
    static ViewStyle Default();
    // Clear, friendly colours for things that have none of their own.
    static constexpr size_t PaletteSize = 8;
    static engine::Color PaletteColor(size_t index);

    void SetMaterialColor(const std::string& materialId, engine::Color color) { _materials[materialId] = color; }
    // An exact mesh id.
    void SetMeshLook(const std::string& meshId, MeshLook look) {
        _meshes[meshId] = look;
        _lookCache.clear();
    }
    // Any mesh id containing the word, when no exact id matches; the first added word wins.
    void AddMeshWord(const std::string& word, MeshLook look) {
        _meshWords.push_back({word, look});
        _lookCache.clear();
    }

    // The renderer's own colour unless it is plain white; then the material's, else a soft colour
    // picked from the material id so different materials stay apart.
    engine::Color RendererColor(const std::string& materialId, engine::Color own) const;
    MeshLook Look(const std::string& meshId) const;

    // A particle effect while it plays, drawn at its object in its start colour: a bright flash,
    // a ring running outwards and pieces thrown up and out that fall back.
    struct EffectLook {
        int pieces = 0;
        float pieceSize = 0.12f;  // units
        float speed = 2;          // outwards, units per second
        float lift = 2.5f;        // upwards at the start, units per second
        float gravity = 9;        // units per second squared
        float ringRadius = 0;     // what the ring grows to; 0: no ring
        float flashSize = 0;      // across, units; 0: no flash
        float flashSeconds = 0.12f;
        bool confetti = false;  // pieces in every colour of the palette, not the start colour
    };
    void SetEffectLook(const std::string& effectId, EffectLook look) { _effects[effectId] = look; }
    // Null when the effect is not drawn.
    const EffectLook* Effect(const std::string& effectId) const;

    // A sprite id's icon, drawn in place of a picture the window does not have.
    enum class Icon { Plain, Coin, Land, Gear, Close, Bubble, Bar, Bean, Spinner, Lock, Video, Knob };
    struct SpriteLook {
        Icon icon = Icon::Plain;
        engine::Color color{1, 1, 1, 1};
        // Multiplies a plain image's own opacity: a screen dimmer may let more of the world through.
        float alphaScale = 1;
        // A second colour: a striped bubble's other half.
        engine::Color accent{1, 1, 1, 0};
        // An element with this sprite grows by this share for a moment when a text inside it
        // changes (a HUD counter as coins arrive); 0: it stays still.
        float pulse = 0;
        // A pill drawn only as wide as the texts inside it need (a HUD counter sized to its number).
        bool fitToText = false;
    };
    // Any sprite id containing the word; the first added word wins.
    void AddSpriteWord(const std::string& word, SpriteLook look) {
        _spriteWords.push_back({word, look});
        _spriteCache.clear();
    }
    // Plain (the image's own colour) when no word matches.
    SpriteLook Sprite(const std::string& spriteId) const;

    // A UI element that flies (the HUD's gain icons) leaves a fading trail of its own colour.
    struct TrailLook {
        float seconds = 0;   // how far back the trail reaches; 0: no trail
        float width = 0.5f;  // at the head, in shares of the element's size
    };
    // Any object name containing the word.
    void AddTrailWord(const std::string& word, TrailLook look) { _trailWords.push_back({word, look}); }
    TrailLook Trail(const std::string& objectName) const;

    // The soft background used when there is no camera.
    engine::Color background{0.78f, 0.86f, 0.93f, 1};
    // The sea under a world's islands.
    engine::Color water{0.16f, 0.52f, 0.74f, 1};
    float waterLevel = -0.12f;
    // Distant things fade towards the sky by up to this share, from hazeStart units away to hazeEnd.
    float haze = 0.25f;
    float hazeStart = 16;
    float hazeEnd = 45;
    // Light text gets a dark shadow of this opacity, so it reads over bright pictures too.
    float textShadow = 0.6f;
    // A world label over the player is drawn at this opacity, so the player stays in sight.
    float labelOverPlayer = 0.3f;
    // How long a pulse lasts.
    float pulseSeconds = 0.32f;

private:
    std::unordered_map<std::string, engine::Color> _materials;
    std::unordered_map<std::string, MeshLook> _meshes;
    std::vector<std::pair<std::string, MeshLook>> _meshWords;
    std::unordered_map<std::string, EffectLook> _effects;
    std::vector<std::pair<std::string, SpriteLook>> _spriteWords;
    std::vector<std::pair<std::string, TrailLook>> _trailWords;
    // Every frame asks for thousands of looks by the same few ids: the answers are kept.
    mutable std::unordered_map<std::string, MeshLook> _lookCache;
    mutable std::unordered_map<std::string, SpriteLook> _spriteCache;
};
