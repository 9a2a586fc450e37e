#include "game/content/WorldScene.h"

// Empty until the world generator and its templates exist; the boot only needs it to load.
void BuildWorldScene(engine::Scene&) {}
