#pragma once
#include "game/ui/Popup.h"

// A notice that bounces in, stays a second and shrinks away by itself ("rv_not_ready").
class NoAdPopup : public Popup {
public:
    ENGINE_COMPONENT(NoAdPopup)
    static constexpr double ScaleDuration = 0.35;
    static constexpr double StayDuration = 1;

    void Initialize() override {}
    void Open() override;
    void Close() override;
};
