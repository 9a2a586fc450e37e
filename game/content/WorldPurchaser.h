#pragma once

namespace engine {
class SceneObject;
}

class Purchaser;

// Gives a character the child "Purchaser": a sphere trigger on the layer "Purchaser" that pays
// into the purchase slots it overlaps, with the delays of the world scene's values.
Purchaser& AddPurchaser(engine::SceneObject& character);
