#include "game/content/SceneTemplates.h"

#include "game/content/PlayContent.h"
#include "game/content/UiContent.h"

void BuildSceneTemplates(WorldSceneContext& context) {
    // One line per part, e.g. BuildPlayer(context); BuildPopItTemplates(context); ...
    BuildPlayContent(context);
    BuildUiContent(context.scene);
}
