/*
 * Loads, changes and saves the player's totals. LoadData has to run first: it enables SaveData and
 * joins GameSaver, which then calls SaveData at its save moments. The adders change the live
 * totals and then raise an event with the new amount, so listeners see the updated state.
 */
#include "game/data/GameData.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/SaveJson.h"
#include "engine/WallClock.h"
#include "game/data/GameSaver.h"
#include "game/data/Saturating.h"
#include "game/data/SaveFiles.h"

namespace {
engine::DateTime Now() { return engine::Engine::Current().GetWallClock().NowLocal(); }
}  // namespace


void GameData::LoadData() {
    _launchTime = Now();
    // Without a saved time this stays equal to the launch time, so the time passed reads as 0.
    _quitTime = _launchTime;
    auto saved = SaveFiles::Load(TimeString, [](const engine::Json& v) {
        engine::DateTime ignored;
        return engine::SaveJson::Get(v, ignored);
    });
    if (saved) engine::SaveJson::Get(*saved, _quitTime);

    ResourcesCollected fresh = ResourcesCollected::NewGame();
    auto record = SaveFiles::Load(DataString, &ResourcesCollected::HasShape);
    resourcesCollected = record ? ResourcesCollected::FromJson(*record, fresh) : std::move(fresh);
    _loaded = true;
    GameSaver::Register(*this, GameSaver::Order::Totals);
}

void GameData::SaveData() {
    if (!_loaded) {
        engine::Console::Warning("The totals were never loaded; they are not saved");
        return;
    }
    // Handlers add to a copy, so gains still on their way reach the file without entering the live
    // totals, where they would count twice on arrival.
    ResourcesCollected record = resourcesCollected;
    OnSavingRecord.Raise(record);
    SaveFiles::Save(TimeString, engine::SaveJson::Date(Now()));
    SaveFiles::Save(DataString, record.ToJson());
}

void GameData::DeleteData() {
    // The saved login time is kept; only the totals go.
    if (SaveFiles::Exists(DataString)) SaveFiles::Delete(DataString);
}

void GameData::AddCoin(int coinCount) {
    resourcesCollected.coins = SaturatingAdd(resourcesCollected.coins, coinCount);
    OnCoinChanged.Raise(resourcesCollected.coins);
}

void GameData::AddDiamond(int diamondCount) {
    resourcesCollected.diamonds = SaturatingAdd(resourcesCollected.diamonds, diamondCount);
    OnDiamondChanged.Raise(resourcesCollected.diamonds);
}

void GameData::AddLand(int landAmount) {
    resourcesCollected.lands = SaturatingAdd(resourcesCollected.lands, landAmount);
    OnLandChanged.Raise(resourcesCollected.lands);
}

void GameData::AddResource(const std::string& resourceId, int amount) {
    int& held = resourcesCollected.resources[resourceId];
    held = SaturatingAdd(held, amount);
    OnResourceChanged.Raise(resourceId, held);
}

engine::Json GameData::Snapshot() const {
    engine::Json out = resourcesCollected.ToJson();
    // Both times are set only in LoadData, so this value stays fixed while the session runs and
    // later saves don't reset it.
    out["secondsSinceLastLogin"] = TimePassedSinceLastLogin();
    return out;
}

// GameSaver holds a plain pointer to this object, so it has to leave the list before it is gone.
void GameData::OnDestroy() { GameSaver::Unregister(*this); }
