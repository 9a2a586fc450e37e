#include "app/window/ViewStyle.h"

#include <array>
#include <functional>
#include <utility>

namespace {
// The look of the first word in the list that the id contains; the default look without one.
template <class Look>
Look FirstByWord(const std::vector<std::pair<std::string, Look>>& words, const std::string& id) {
    for (const auto& [word, look] : words)
        if (id.find(word) != std::string::npos) return look;
    return {};
}

// Clear, friendly colours that read well under the view's lighting.
constexpr std::array<engine::Color, ViewStyle::PaletteSize> Palette = {{
    {0.96f, 0.55f, 0.45f, 1},  // coral
    {0.42f, 0.74f, 0.96f, 1},  // sky
    {0.55f, 0.85f, 0.52f, 1},  // leaf
    {0.99f, 0.80f, 0.36f, 1},  // sun
    {0.74f, 0.58f, 0.93f, 1},  // lilac
    {0.38f, 0.83f, 0.80f, 1},  // teal
    {0.98f, 0.62f, 0.80f, 1},  // pink
    {0.80f, 0.69f, 0.55f, 1},  // sand
}};

constexpr engine::Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255, static_cast<float>((rgb >> 8) & 0xff) / 255,
            static_cast<float>(rgb & 0xff) / 255, 1};
}

// The bubble colours of the pop-it kinds and groups, as the world's panels show them.
struct Bubble {
    const char* word;
    unsigned colour;
    unsigned accent;  // 0: one colour
};
constexpr Bubble Bubbles[] = {
    {"Resources/0PopIt", 0xFFD23F, 0}, {"Resources/1PopIt", 0xFF8C42, 0}, {"Resources/2PopIt", 0xFF5DA2, 0},
    {"Resources/3PopIt", 0x9B5DE5, 0}, {"Resources/4PopIt", 0x00BBF9, 0}, {"Resources/5PopIt", 0x7BD84B, 0},
    {"Groups/10201", 0xFFD23F, 0},     {"Groups/10301", 0xFF8C42, 0},     {"Groups/10401", 0xFFE27A, 0xFFAE75},
    {"Groups/10501", 0xFF5DA2, 0},     {"Groups/10601", 0x9B5DE5, 0},     {"Groups/10701", 0xFF8DBE, 0xB98AEC},
    {"Groups/10801", 0x00BBF9, 0},     {"Groups/10901", 0x7BD84B, 0},     {"Groups/11001", 0x5CD3FB, 0xA3E47F},
};
}  // namespace

engine::Color ViewStyle::PaletteColor(size_t index) { return Palette[index % Palette.size()]; }

ViewStyle ViewStyle::Default() {
    using S = Shape;
    ViewStyle style;
    // The slot's arrow turns and floats over the land on sale.
    style.SetMeshLook("SlotArrow", {S::Cone, 120, 0.15f});
    // The player: a round body, a head with eyes towards where it goes, bobbing with its steps and
    // leaning into them; helpers are the same smaller, with a hat, so they never pass for it.
    const engine::Color skin = Hex(0xFFD9B8), eye = Hex(0x1F2330), hat = Hex(0xF5E6C4), band = Hex(0x6B4F3A);
    MeshLook character{.shape = S::Cylinder, .shadow = 1.5f, .walkBob = 0.05f, .lean = 12};
    character.parts = {
        {S::Cylinder, {0, -0.22f, 0}, {0.86f, 0.56f, 0.86f}},
        {S::Dome, {0, 0.1f, 0}, {0.86f, 0.1f, 0.86f}},
        {S::Ball, {0, -0.46f, 0.12f}, {0.34f, 0.1f, 0.5f}, {}, 0.7f},
        {S::Ball, {0, 0.29f, 0}, {0.78f, 0.42f, 0.78f}, {}, 1, skin},
        {S::Ball, {-0.15f, 0.31f, 0.33f}, {0.13f, 0.07f, 0.1f}, {}, 1, eye},
        {S::Ball, {0.15f, 0.31f, 0.33f}, {0.13f, 0.07f, 0.1f}, {}, 1, eye},
        {S::Ball, {0, 0.2f, 0.34f}, {0.2f, 0.03f, 0.06f}, {}, 1, Hex(0xE2736A)},
    };
    style.AddMeshWord("Character", character);
    style.AddMeshWord("Player", character);
    MeshLook helper = character;
    helper.parts.push_back({S::Cylinder, {0, 0.45f, 0}, {1.2f, 0.025f, 1.2f}, {}, 1, hat});
    helper.parts.push_back({S::Cylinder, {0, 0.52f, 0}, {0.66f, 0.13f, 0.66f}, {}, 1, hat});
    helper.parts.push_back({S::Cylinder, {0, 0.475f, 0}, {0.68f, 0.035f, 0.68f}, {}, 1, band});
    style.AddMeshWord("Helper", helper);

    // Shops: a stall with a counter, posts and a striped awning, and a sign with the bubbles of the
    // goods they buy; storages: a warehouse with a gable roof, a door and its fill bar over it.
    const engine::Color stripe = Hex(0xFFFFFF), wood = Hex(0x8D6E63), darkWood = Hex(0x5D4037);
    MeshLook stall{.shape = S::Box, .signIcons = true};
    stall.parts = {
        {S::Box, {0, -0.06f, -0.38f}, {0.92f, 0.88f, 0.2f}, {}, 0.82f},
        {S::Box, {0, -0.31f, 0.12f}, {0.94f, 0.38f, 0.5f}},
        {S::Box, {0, -0.11f, 0.14f}, {0.98f, 0.04f, 0.56f}, {}, 1, wood},
        {S::Box, {-0.45f, 0.02f, 0.4f}, {0.035f, 0.44f, 0.06f}, {}, 1, stripe},
        {S::Box, {0.45f, 0.02f, 0.4f}, {0.035f, 0.44f, 0.06f}, {}, 1, stripe},
    };
    constexpr int Stripes = 7;
    for (int i = 0; i < Stripes; ++i) {
        const float w = 1.04f / Stripes;
        const float x = -0.52f + w * (static_cast<float>(i) + 0.5f);
        const engine::Color own{0, 0, 0, 0};
        stall.parts.push_back({S::Box, {x, 0.3f, 0.08f}, {w, 0.05f, 1.1f}, {-16, 0, 0}, 1, i % 2 ? stripe : own});
        // The awning's scalloped front edge.
        stall.parts.push_back({S::Dome, {x, 0.205f, 0.62f}, {w, 0.08f, 0.12f}, {180, 0, 0}, 1, i % 2 ? stripe : own});
    }
    for (const char* word : {"Kiosk", "Stall", "Market"}) style.AddMeshWord(word, stall);
    MeshLook warehouse{.shape = S::Box, .fillBar = true};
    warehouse.parts = {
        {S::Box, {0, -0.2f, 0}, {0.9f, 0.6f, 0.9f}},
        {S::Box, {0, -0.5f + 0.02f, 0}, {0.96f, 0.04f, 0.96f}, {}, 0.7f},
        {S::Roof, {0, 0.28f, 0}, {1.0f, 0.38f, 1.06f}, {}, 0.62f},
        {S::Box, {0, -0.3f, 0.46f}, {0.26f, 0.38f, 0.03f}, {}, 1, darkWood},
        {S::Box, {0, -0.3f, 0.47f}, {0.02f, 0.38f, 0.02f}, {}, 1, wood},
        {S::Box, {-0.33f, -0.26f, -0.46f}, {0.12f, 0.14f, 0.03f}, {}, 1, Hex(0xBFE3F5)},
        {S::Box, {0.33f, -0.26f, -0.46f}, {0.12f, 0.14f, 0.03f}, {}, 1, Hex(0xBFE3F5)},
    };
    for (const char* word : {"Barn", "Boathouse", "Warehouse"}) style.AddMeshWord(word, warehouse);

    // A toy's pedestal: a round plinth with a white rim and the toy's emblem on the side the
    // camera sees.
    MeshLook pedestal{.shape = S::Cylinder};
    pedestal.parts = {
        {S::Cylinder, {0, -0.15f, 0}, {1.0f, 0.7f, 1.0f}, {}, 0.9f},
        {S::Cylinder, {0, 0.3f, 0}, {0.9f, 0.2f, 0.9f}, {}, 1.08f},
        {S::Ring, {0, 0.5f, 0}, {0.96f, 0.01f, 0.96f}, {}, 1, stripe},
    };
    auto emblem = [&](const char* id, std::vector<Part> mark) {
        MeshLook look = pedestal;
        look.parts.insert(look.parts.end(), mark.begin(), mark.end());
        style.SetMeshLook(id, look);
    };
    const engine::Color ink = Hex(0x2E3A59);
    emblem("SpinnerPedestal", {{S::Cylinder, {0, 0.6f, -0.42f}, {0.09f, 0.2f, 0.09f}, {}, 1, ink},
                               {S::Cylinder, {-0.07f, 0.6f, -0.3f}, {0.09f, 0.2f, 0.09f}, {}, 1, ink},
                               {S::Cylinder, {0.07f, 0.6f, -0.3f}, {0.09f, 0.2f, 0.09f}, {}, 1, ink},
                               {S::Cylinder, {0, 0.6f, -0.34f}, {0.05f, 0.25f, 0.05f}, {}, 1, stripe}});
    emblem("SoapPedestal", {{S::Box, {0, 0.7f, -0.36f}, {0.2f, 0.4f, 0.12f}, {}, 1, Hex(0xF5B7B1)},
                            {S::Box, {0, 0.92f, -0.36f}, {0.12f, 0.05f, 0.06f}, {}, 1, stripe}});
    emblem("BeanPedestal", {{S::Ball, {0, 0.7f, -0.36f}, {0.09f, 0.45f, 0.16f}, {0, 35, 0}, 1, Hex(0x58C47E)}});
    style.AddMeshWord("Pedestal", pedestal);
    // A pop-it bubble is a dome in a rim; pressed, it sinks as far as the press goes; popped, it
    // stays a low, darker dimple. (The panel hides the lower part of each bubble.)
    style.SetMeshLook("Bubble", {S::Dome});
    style.SetMeshLook("BubblePressed", {.shape = S::Dome, .press = 0.5f});
    style.SetMeshLook("BubblePopped", {.shape = S::Dome, .height = 0.56f, .shade = 0.72f});
    style.SetMeshLook("BubbleRim", {.shape = S::Ring, .shade = 0.84f});
    // Land laid edge to edge: each piece a hair inside its square and the rims a hair lower than
    // the quarters, so no two faces share a plane and the edges never shimmer; a slot's plate
    // floats just over the water or land under it.
    style.SetMeshLook("LandQuarter", {.shape = S::Box, .inset = 0.004f});
    style.SetMeshLook("LandRim", {.shape = S::Box, .shade = 0.93f, .lift = -0.012f, .inset = 0.006f});
    style.SetMeshLook("BridgeDeck", {.shape = S::Box, .inset = 0.004f});
    style.SetMeshLook("SlotDecal", {.shape = S::Box, .lift = 0.03f});
    // The panel a shade darker than its bubbles, so they stand out of it.
    style.SetMeshLook("PopItFrame", {.shape = S::Box, .shade = 0.86f});
    // A portal: a turning swirl over a flat ring that shrinks as its life runs out.
    style.SetMeshLook("PortalSwirl", {.shape = S::Cone, .spin = 240, .bob = 0.08f, .shadow = 1.2f});
    style.SetMeshLook("PortalLifeRing", {.shape = S::Ring, .shade = 1.1f});
    // The giant islands: a sandy floor in the sea with low walls, the giant panel's frame.
    style.SetMeshLook("GiantIslandFloor", {.shape = S::Box});
    style.SetMeshLook("GiantIslandWall", {.shape = S::Box, .shade = 0.9f});
    style.SetMeshLook("GiantPopItFrame", {.shape = S::Box, .shade = 0.86f});
    // A pickup bounces and turns on its tile, gold when golden (its own colour).
    style.SetMeshLook("DimpleToken", {.shape = S::Cylinder, .spin = 90, .bob = 0.2f, .shadow = 1.1f});
    style.SetMeshLook("DimpleTokenGold", {.shape = S::Cylinder, .spin = 140, .bob = 0.25f, .shadow = 1.1f});
    // A shrine: its platform and the bolt turning above it; the player glows while a power runs
    // and pushes a wider roller.
    style.SetMeshLook("ShrinePlatform", {.shape = S::Cylinder, .shade = 0.95f});
    style.SetMeshLook("ShrineBolt", {.shape = S::Box, .bob = 0.12f});
    style.SetMeshLook("SuperPowerGlow", {.shape = S::Dome, .spin = 60});
    style.SetMeshLook("PopToolWide", {.shape = S::Box, .shade = 1.1f});
    style.SetMeshLook("PopToolCord", {.shape = S::Box, .shade = 0.7f});
    style.SetMeshLook("PopToolCordWide", {.shape = S::Box, .shade = 0.7f});
    // The tutorial's arrow points down at its anchor; the marker ring bobs on the target tile.
    style.SetMeshLook("TutorialArrow", {.shape = S::Cone, .spin = 90, .bob = 0.25f});
    style.SetMeshLook("TutorialMarker", {.shape = S::Ring, .bob = 0.1f});
    // The bean toy: the pod flattens open as its beans come out; the beans are round.
    style.SetMeshLook("BeanPod", {.shape = S::Dome, .press = 0.45f});
    style.SetMeshLook("Bean", {.shape = S::Dome});
    // The soap toy: the bar, its board, the slices' pieces and the knife.
    style.SetMeshLook("SoapBar", {.shape = S::Box});
    style.SetMeshLook("SoapBoard", {.shape = S::Box, .shade = 0.9f});
    style.SetMeshLook("SoapPiece", {.shape = S::Box, .shade = 1.05f});
    style.SetMeshLook("Knife", {.shape = S::Box, .shade = 1.1f});
    // Trees, toys and coins read as round things.
    for (const char* word : {"Bubble", "Popper", "Tree", "Bush", "Coin", "Palm", "Pine", "Snowman", "Spinner"})
        style.AddMeshWord(word, {S::Cylinder, 0, 0});
    style.AddMeshWord("Arrow", {S::Cone, 120, 0.15f});
    style.SetMaterialColor("Gold", {1.0f, 0.80f, 0.20f, 1});
    style.SetMaterialColor("Golden", {1.0f, 0.80f, 0.20f, 1});
    style.SetMaterialColor("PopItGold", {1.0f, 0.82f, 0.22f, 1});
    style.SetMaterialColor("Water", style.water);

    // A bubble bursts: a flash, a ring and a few bits of plastic.
    style.SetEffectLook("PopFX", {.pieces = 8,
                                  .pieceSize = 0.16f,
                                  .speed = 2.0f,
                                  .lift = 3.2f,
                                  .gravity = 12,
                                  .ringRadius = 0.8f,
                                  .flashSize = 1.2f,
                                  .flashSeconds = 0.18f});
    // Land bought: a wide ring and a shower of bits.
    style.SetEffectLook("Confetti", {.pieces = 24,
                                     .pieceSize = 0.18f,
                                     .speed = 3.0f,
                                     .lift = 6.0f,
                                     .gravity = 10,
                                     .ringRadius = 2.6f,
                                     .flashSize = 2.4f,
                                     .flashSeconds = 0.2f,
                                     .confetti = true});

    style.AddSpriteWord("Coin", {Icon::Coin, {1.0f, 0.78f, 0.18f, 1}});
    style.AddSpriteWord("Land", {Icon::Land, {0.45f, 0.78f, 0.40f, 1}});
    style.AddSpriteWord("Gear", {Icon::Gear, {0.55f, 0.60f, 0.68f, 1}});
    style.AddSpriteWord("Close", {Icon::Close, {0.93f, 0.36f, 0.36f, 1}});
    for (const Bubble& b : Bubbles) {
        SpriteLook look{Icon::Bubble, Hex(b.colour)};
        if (b.accent) look.accent = Hex(b.accent);
        style.AddSpriteWord(b.word, look);
    }
    style.AddSpriteWord("Soap", {Icon::Bar, Hex(0xF5B7B1)});
    style.AddSpriteWord("Bean", {Icon::Bean, Hex(0x82E0AA)});
    style.AddSpriteWord("Spinner", {Icon::Spinner, Hex(0xF1C40F)});
    style.AddSpriteWord("Lock", {Icon::Lock, Hex(0x8A94A6)});
    style.AddSpriteWord("UI/VideoIcon", {Icon::Video, Hex(0xF4ECF7)});
    style.AddSpriteWord("Knob", {Icon::Knob, {1, 1, 1, 1}});
    // HUD counters swell for a moment when their number changes, inside their own pill, which is
    // as wide as its number.
    style.AddSpriteWord("UI/Pill", {Icon::Plain, {1, 1, 1, 1}, 1, {1, 1, 1, 0}, 0.16f, true});
    // A popup's dimmer keeps the world in sight behind it.
    style.AddSpriteWord("UI/Dim", {Icon::Plain, {1, 1, 1, 1}, 0.45f});

    // The HUD's gain icons on their way to their counter.
    style.AddTrailWord("FlyIcon", {0.22f, 0.55f});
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
    if (auto cached = _lookCache.find(meshId); cached != _lookCache.end()) return cached->second;
    auto it = _meshes.find(meshId);
    MeshLook found = it != _meshes.end() ? it->second : FirstByWord(_meshWords, meshId);
    _lookCache.emplace(meshId, found);
    return found;
}

const ViewStyle::EffectLook* ViewStyle::Effect(const std::string& effectId) const {
    auto it = _effects.find(effectId);
    return it == _effects.end() ? nullptr : &it->second;
}

ViewStyle::SpriteLook ViewStyle::Sprite(const std::string& spriteId) const {
    if (auto cached = _spriteCache.find(spriteId); cached != _spriteCache.end()) return cached->second;
    SpriteLook found = FirstByWord(_spriteWords, spriteId);
    _spriteCache.emplace(spriteId, found);
    return found;
}

ViewStyle::TrailLook ViewStyle::Trail(const std::string& objectName) const {
    return FirstByWord(_trailWords, objectName);
}
