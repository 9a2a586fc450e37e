#pragma once
#include <string>

#include "engine/DateTime.h"
#include "engine/Event.h"
#include "game/data/ISaveLoadData.h"
#include "game/data/ResourcesCollected.h"
#include "game/tl/Singleton.h"

// The player's saved totals (coins, diamonds, lands, resources by kind) and the time of the
// last save. Totals saturate at the int limits instead of wrapping; they may go negative.
class GameData : public Orvane::TL::Singleton<GameData>, public ISaveLoadData {
public:
    ENGINE_COMPONENT(GameData)
    static constexpr const char* DataString = "resources";
    static constexpr const char* TimeString = "login_data";

    GameData() = default;

    ResourcesCollected resourcesCollected;
    // Raised with the record about to be saved, so gains still on their way to the totals (the
    // HUD's flying icons) are saved with them.
    engine::Event<ResourcesCollected&> OnSavingRecord;

    // The new total.
    engine::Event<int> OnCoinChanged;
    engine::Event<int> OnDiamondChanged;
    engine::Event<int> OnLandChanged;
    // Kind, new amount.
    engine::Event<const std::string&, int> OnResourceChanged;

    void LoadData() override;
    // Skipped, with a warning, before LoadData ran: an empty record must never replace the save.
    void SaveData() override;
    void DeleteData() override;

    void AddCoin(int coinCount);
    void AddDiamond(int diamondCount);
    void AddLand(int landAmount);
    void AddResource(const std::string& resourceId, int amount);

    int CoinCount() const { return resourcesCollected.coins; }
    int DiamondCount() const { return resourcesCollected.diamonds; }
    int LandCount() const { return resourcesCollected.lands; }
    ResourceAmounts& ResourcesDictionary() { return resourcesCollected.resources; }
    bool IsLoaded() const { return _loaded; }

    // Seconds from the last save to this load.
    double TimePassedSinceLastLogin() const { return _launchTime.SecondsSince(_quitTime); }
    const engine::DateTime& LaunchTime() const { return _launchTime; }
    const engine::DateTime& QuitTime() const { return _quitTime; }

    // The "totals" section of the state snapshot.
    SnapshotPart SnapshotSection() const override { return {"totals"}; }
    engine::Json Snapshot() const override;

protected:
    void OnDestroy() override;

private:
    engine::DateTime _launchTime;
    engine::DateTime _quitTime;
    bool _loaded = false;
};
