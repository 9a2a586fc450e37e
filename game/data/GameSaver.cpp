#include "game/data/GameSaver.h"

#include <algorithm>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/StateSnapshot.h"
#include "game/data/GameData.h"

void GameSaver::Register(ISaveLoadData& participant, Order order) {
    if (IsRegistered(participant)) return;
    engine::Object* object = dynamic_cast<engine::Object*>(&participant);
    Participant entry{&participant, order, engine::RefBase(object), object != nullptr};
    // Stable: within one place, participants save in the order they joined.
    auto at = std::upper_bound(_participants.begin(), _participants.end(), entry, [](const Participant& a, const Participant& b) {
        return a.order < b.order;
    });
    _participants.insert(at, entry);
    RegisterSection(participant.SnapshotSection().section);
}

void GameSaver::Unregister(ISaveLoadData& participant) {
    auto it = std::find_if(_participants.begin(), _participants.end(),
                           [&](const Participant& p) { return p.data == &participant; });
    if (it == _participants.end()) return;
    _participants.erase(it);
    UnregisterSectionIfUnused(participant.SnapshotSection().section);
}

void GameSaver::DropDestroyed() {
    std::erase_if(_participants, [](const Participant& p) { return p.isObject && !p.object.GetObjectBase(); });
}

bool GameSaver::IsRegistered(const ISaveLoadData& participant) {
    DropDestroyed();
    return std::any_of(_participants.begin(), _participants.end(), [&](const Participant& p) { return p.data == &participant; });
}

bool GameSaver::RequestProgressSave() {
    GameSaver* saver = Existing();
    if (!saver || !saver->IsActiveAndEnabled()) return false;
    // A save under way writes this change anyway.
    if (!saver->_saving && !saver->_stopped) saver->_progressRequested = true;
    return true;
}

void GameSaver::Save(SaveMoment moment) {
    if (_saving || _stopped) return;
    _saving = true;
    // A participant finishing its work may join or leave (a payment recorded, a flight landed):
    // walk a copy, and save the list as it stands afterwards.
    DropDestroyed();
    std::vector<Participant> participants = _participants;
    for (const Participant& p : participants)
        if (IsRegistered(*p.data)) p.data->FinishPendingWork(moment);
    {
        engine::AtomicWriteBatch batch;
        DropDestroyed();
        participants = _participants;
        // After Delete the totals stay deleted; everything else is still kept.
        for (const Participant& p : participants)
            if (!(noSave && p.order == Order::Totals)) p.data->SaveData();
    }
    // The app may be killed in the background or be on its way out: on disk before going on.
    if (moment == SaveMoment::Pause || moment == SaveMoment::Quit) engine::WaitForFileWrites();
    _saving = false;
    _progressRequested = false;
    _sinceAutosave = 0.0f;
}

void GameSaver::Delete() {
    GameData::Instance().DeleteData();
    noSave = true;
}

void GameSaver::OnFrame() {
    if (autosaveSeconds <= 0 || engine::Engine::Current().IsPaused()) return;
    _sinceAutosave = _sinceAutosave.Get() + static_cast<float>(engine::Time::UnscaledDeltaTime());
    if (_sinceAutosave.Get() >= autosaveSeconds) Save(SaveMoment::Autosave);
}

void GameSaver::OnLateFrame() {
    if (_progressRequested) Save(SaveMoment::Progress);
}

// Entering and leaving the background both save, as the totals have always been saved.
void GameSaver::OnAppPause(bool) { Save(SaveMoment::Pause); }

void GameSaver::OnAppQuit() { Save(SaveMoment::Quit); }

void GameSaver::OnDestroy() {
    // A progress asked for in the last frame still reaches disk.
    if (_progressRequested) Save(SaveMoment::Progress);
}

void GameSaver::RegisterSection(std::string_view section) {
    if (section.empty()) return;
    std::string name(section);
    engine::StateSnapshot::Register(name, [name] { return SectionSnapshot(name); });
}

void GameSaver::UnregisterSectionIfUnused(std::string_view section) {
    if (section.empty()) return;
    DropDestroyed();
    bool used = std::any_of(_participants.begin(), _participants.end(),
                            [&](const Participant& p) { return p.data->SnapshotSection().section == section; });
    if (!used) engine::StateSnapshot::Unregister(std::string(section));
}

engine::Json GameSaver::SectionSnapshot(const std::string& section) {
    DropDestroyed();
    engine::Json list = engine::Json::array();
    for (const Participant& p : _participants) {
        ISaveLoadData::SnapshotPart part = p.data->SnapshotSection();
        if (part.section != section) continue;
        if (!part.listItem) return p.data->Snapshot();
        list.push_back(p.data->Snapshot());
    }
    return list;
}
