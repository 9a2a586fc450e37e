#pragma once
#include <string_view>

#include "engine/Json.h"

// Something that loads, saves and deletes its own saved state. Persistent game state registers
// with GameSaver, the one writer at pause, quit and autosave (see there).
class ISaveLoadData {
public:
    // Why the state is being written: the app going to the background, quitting, the periodic
    // save during play, or progress that must reach disk with the totals (a tile bought).
    enum class SaveMoment { Pause, Quit, Autosave, Progress };

    // The participant's part of the state snapshot: a section of its own, or one item of a
    // section listing every participant of that name in save order.
    struct SnapshotPart {
        std::string_view section;
        bool listItem = false;
    };

    virtual ~ISaveLoadData() = default;
    virtual void LoadData() = 0;
    virtual void SaveData() = 0;
    virtual void DeleteData() = 0;
    // Work that must reach the state before it is written (credits in flight, payments under way).
    virtual void FinishPendingWork(SaveMoment /*moment*/) {}
    virtual SnapshotPart SnapshotSection() const { return {}; }
    virtual engine::Json Snapshot() const { return engine::Json::object(); }
};
