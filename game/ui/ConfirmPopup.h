#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
}

// A question with Yes and No over whatever asked it ("Reset progress?"). Yes raises onYes, then
// closes; No, like the back key, only closes.
class ConfirmPopup : public Popup {
public:
    ENGINE_COMPONENT(ConfirmPopup)
    static constexpr double ScaleDuration = 0.25;

    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Event<> onYes;  // not copied into clones

    void Initialize() override {}
    void Open() override;
    void Close() override;
    void Yes();
    void No();
    bool IsOpen() const { return _open; }

protected:
    void OnWake() override;

private:
    engine::Transient<bool> _open;
};
