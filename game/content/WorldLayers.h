#pragma once

namespace engine {
class Layers;
}

// The world scene's physics layers and which of them meet (solid or trigger, by the colliders):
//   Player, NPC            with Collider, Building, BuildingTrigger, PopItPanel
//   Purchaser              with Purchase Slot
//   Popper                 with PopItBubble
//   UI                     with UI, Default
// Every other pair never meets, so the pop tool stays out of building triggers and the
// purchaser sphere out of shops.
void ApplyWorldLayers(engine::Layers& layers);
