/*
 * Runs the builders of the world scene in the order their needs dictate.
 */
#include "game/content/SceneTemplates.h"

#include "game/content/BonusContent.h"
#include "game/content/PlayContent.h"
#include "game/content/PortalContent.h"
#include "game/content/TutorialContent.h"
#include "game/content/UiContent.h"
#include "game/ui/PopupSystem.h"

void BuildSceneTemplates(WorldSceneContext& context) {
    // One line per part, e.g. BuildPlayer(context); BuildPopItTemplates(context); ...
    BuildPlayContent(context);
    // Must precede BuildPortalContent, which puts its popup on this canvas; the generator returned
    // there then serves the last two builders.
    context.popupCanvas = &BuildUiContent(context.scene).Owner();
    PortalGenerator& portals = BuildPortalContent(context);
    BuildBonusContent(context, portals);
    BuildTutorialContent(context, portals);
}
