#pragma once
#include "engine/Component.h"

// The Escape key, as a phone's back button: it closes the storage's upgrade popup when one is
// open, else opens the options or closes them. A controller's buttons reach the same actions.
class BackKey : public engine::Component {
public:
    ENGINE_COMPONENT(BackKey)
    BackKey() = default;

    // What Escape does.
    static void Back();
    // Closes what is open (the storage popup, else the options); false when nothing was.
    static bool CloseOpen();
    static void ToggleOptions();

protected:
    void OnFrame() override;
};
