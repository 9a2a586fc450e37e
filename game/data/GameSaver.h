#pragma once
#include "engine/Event.h"
#include "game/tl/Singleton.h"

// Saves the totals whenever the app is paused or resumed and when it quits.
class GameSaver : public Orvane::TL::Singleton<GameSaver> {
public:
    ENGINE_COMPONENT(GameSaver)

    bool noSave = false;
    // Raised before the totals are written, so what must agree with them (partial payments into
    // purchase slots) is recorded first.
    static inline engine::Event<> OnBeforeSave;

    void Initialize() {}
    void Save();
    // Deletes the saved totals and saves none again in this process.
    void Delete();

protected:
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
};
