/*
 * Loads the gameplay values once and passes the same object to each builder. The player is stored
 * in the context and the template lists in its generator, while the popup and the minigame
 * controls are built without keeping a result here.
 */
#include "game/content/PlayContent.h"

#include "game/content/BuildingTemplates.h"
#include "game/content/MinigameTemplates.h"
#include "game/content/PlayerTemplate.h"
#include "game/content/PopItTemplates.h"
#include "game/content/SceneTemplates.h"
#include "game/content/SceneValues.h"
#include "game/content/StoragePopupContent.h"
#include "game/world/WorldGenerator.h"

void BuildPlayContent(WorldSceneContext& context) {
    const SceneValues play = SceneValues::Load(PlayValuesPath);
    context.player = &BuildPlayer(context, play);
    WorldGenerator& generator = context.generator;
    generator.popItTemplates = BuildPopItTemplates(play);
    generator.storeTemplates = BuildShopTemplates(play);
    generator.storageTemplates = BuildStorageTemplates(play);
    generator.minigameTemplates = BuildMinigameTemplates(play);
    BuildStoragePopup(play);
    BuildMinigameUI(play);
}
