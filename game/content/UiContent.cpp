/*
 * Loads Scene/ui once and hands its audio, hud and popups sections to their builders in that
 * order, returning the popup system.
 */
#include "game/content/UiContent.h"

#include "game/content/SceneValues.h"
#include "game/content/UiAudio.h"
#include "game/content/UiHud.h"
#include "game/content/UiPopups.h"
#include "game/ui/PopupSystem.h"

PopupSystem& BuildUiContent(engine::Scene&) {
    SceneValues values = SceneValues::Load("Scene/ui");
    BuildAudioController(values.Section("audio"));
    BuildHud(values.Section("hud"));
    return BuildPopups(values.Section("popups"));
}
