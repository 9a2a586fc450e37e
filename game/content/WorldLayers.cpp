/*
 * Names the game's layers, switches off every layer pair and then switches on the listed ones. The
 * names must be set first, since the pairs are resolved by name.
 */
#include "game/content/WorldLayers.h"

#include <string_view>
#include <utility>

#include "engine/Console.h"
#include "engine/Layers.h"

namespace {

// Layers the engine does not name already; names in code are fixed by the game.
constexpr std::pair<int, const char*> GameLayers[] = {
    {12, "NPC"}, {13, "Purchaser"}, {14, "Popper"}, {15, "PopItBubble"}, {16, "PopItPanel"}, {17, "BuildingTrigger"},
};

// The order within a pair does not matter. A pair left out stays off, even for two objects on the
// same layer, which is why UI is listed with itself.
constexpr std::pair<std::string_view, std::string_view> Meeting[] = {
    {"Player", "Collider"},     {"Player", "Building"}, {"Player", "BuildingTrigger"},
    {"Player", "PopItPanel"},   {"NPC", "Collider"},    {"NPC", "Building"},
    {"NPC", "BuildingTrigger"}, {"NPC", "PopItPanel"},  {"Purchaser", "Purchase Slot"},
    {"Popper", "PopItBubble"},  {"UI", "UI"},           {"UI", "Default"},
};

}  // namespace

void ApplyWorldLayers(engine::Layers& layers) {
    for (const auto& [layer, name] : GameLayers) layers.SetName(layer, name);
    // Starting b at a visits each unordered pair once, including a layer with itself.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) layers.SetInteract(a, b, false);
    for (const auto& [a, b] : Meeting) {
        int la = layers.NameToLayer(a);
        int lb = layers.NameToLayer(b);
        if (la < 0 || lb < 0) {
            engine::Console::Error("The physics layer pair " + std::string(a) + " / " + std::string(b) +
                                   " names an unknown layer");
            // An unknown name costs only its own pair; the rest are still applied.
            continue;
        }
        layers.SetInteract(la, lb, true);
    }
}
