/*
 * Builds the child object through which a character pays into purchase slots. Radius and delays
 * come from the "purchaser" section of the world scene's values.
 */
#include "game/content/WorldPurchaser.h"

#include "engine/CircleCollider.h"
#include "engine/Layers.h"
#include "engine/Scenes.h"
#include "game/content/SceneValues.h"
#include "game/content/WorldScene.h"
#include "game/world/Purchaser.h"

Purchaser& AddPurchaser(engine::SceneObject& character) {
    SceneValues values = SceneValues::Load(WorldSceneValuesPath).Section("purchaser");
    engine::SceneObject& object = engine::Scenes::Current().Create("Purchaser", &character);
    // The layer must already be named by ApplyWorldLayers, which also lets it meet "Purchase Slot"
    // and nothing else.
    object.SetLayer(engine::Layers::Current().NameToLayer("Purchaser"));
    auto& trigger = object.AddComponent<engine::CircleCollider>(values.Float("radius", 1.2f));
    trigger.isTrigger = true;
    auto& purchaser = object.AddComponent<Purchaser>();
    purchaser.purchaseInitialDelay = values.Float("initialDelay", 0.4f);
    purchaser.purchaseInterval = values.Float("interval", 0.05f);
    return purchaser;
}
