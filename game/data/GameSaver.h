#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/data/ISaveLoadData.h"
#include "game/tl/Singleton.h"

// The one writer of the game's saved state at pause, quit and autosave. Every piece of persistent
// game state registers here when it wakes, with its place in the save order (totals before what
// they paid for). A save first lets every participant finish its pending work (credits still
// flying, payments under way), then saves them all in that order as one batch of atomic writes:
// a crash leaves the files all before or all after the save, never disagreeing. Changes that
// must reach disk with the totals (a tile bought, coins paid into a slot) ask for a progress
// save, which happens at the end of that frame. Pause and quit saves are on disk when they
// return; the others land in the background. The participants also give the state snapshot its
// sections. Once noSave is set (Delete), the totals are not saved again in this session.
class GameSaver : public Orvane::TL::Singleton<GameSaver> {
public:
    ENGINE_COMPONENT(GameSaver)
    using SaveMoment = ISaveLoadData::SaveMoment;
    enum class Order : int { Credits = 0, Totals = 1, World = 2, Storages = 3, Minigames = 4 };

    bool noSave = false;
    // Seconds of play (unscaled time while the app runs) between autosaves; 0 or less: none.
    float autosaveSeconds = 30;

    // Joins the save at its place; registering again changes nothing. Main thread.
    static void Register(ISaveLoadData& participant, Order order);
    static void Unregister(ISaveLoadData& participant);
    static bool IsRegistered(const ISaveLoadData& participant);
    // A progress save at the end of this frame; with no saver running, none (the caller saves itself).
    static bool RequestProgressSave();

    void Initialize() {}
    void Save(SaveMoment moment = SaveMoment::Autosave);
    // Deletes the saved totals and saves none again in this process.
    void Delete();
    // Saves nothing more in this session, not even a progress asked for in its last frame: the
    // player's progress is being reset, and no save of it may land after the reset.
    void StopSaving() {
        _stopped = true;
        _progressRequested = false;
    }

protected:
    void OnFrame() override;
    void OnLateFrame() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroy() override;

private:
    struct Participant {
        ISaveLoadData* data;
        Order order;
        // Components are also watched by handle: one destroyed without leaving is dropped.
        engine::RefBase object;
        bool isObject;
    };
    static void DropDestroyed();
    static void RegisterSection(std::string_view section);
    static void UnregisterSectionIfUnused(std::string_view section);
    static engine::Json SectionSnapshot(const std::string& section);

    static inline std::vector<Participant> _participants;
    engine::Transient<float> _sinceAutosave;
    engine::Transient<bool> _progressRequested;
    engine::Transient<bool> _saving;
    engine::Transient<bool> _stopped;
};
