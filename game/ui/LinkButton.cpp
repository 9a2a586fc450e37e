/*
 * Connects the button on the same object to OpenUrl at start; with no button it only logs a
 * warning.
 */
#include "game/ui/LinkButton.h"

#include "engine/Button.h"
#include "engine/Console.h"
#include "platform/UrlOpener.h"

void LinkButton::OnStart() {
    auto* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Console::Warning("LinkButton has no button to listen to", &Owner());
        return;
    }
    button->OnClick.Add(this, &LinkButton::OpenUrl);
}

void LinkButton::OpenUrl() { platform::UrlOpener::OpenUrl(url); }
