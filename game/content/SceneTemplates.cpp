#include "game/content/SceneTemplates.h"

void BuildSceneTemplates(WorldSceneContext&) {
    // One line per part, e.g. BuildPlayer(context); BuildPopItTemplates(context); ...
}
