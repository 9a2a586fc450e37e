/*
 * Drives GameSaver with participants that record what is asked of them, and checks when it saves,
 * whom and in what order. A participant registers under an order slot; a save then runs two
 * passes, first finishing pending work and then writing. Saves come from a direct call, the
 * autosave interval, an app pause, or a progress request that is carried out at the end of the
 * frame. The pieces are locals of their tests, so each test unregisters its own before they go out
 * of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/WorldDatabase.h"
#include "tests/game/GameTestSupport.h"

using gametest::TestGame;
using Moment = ISaveLoadData::SaveMoment;

namespace {

// Shared by the whole file, so entries of one test would still be there in the next. Tests that
// read it clear it first, and again before each stage they want to see alone.
std::vector<std::string> calls;

// A piece of saved state that tells what is asked of it.
class Piece : public ISaveLoadData {
public:
    // Only the pointer to the section name is kept, not a copy, so the name must outlive the
    // piece. The tests pass string literals, which do.
    Piece(std::string name, const char* section = "", bool item = false) : _name(std::move(name)), _section(section), _item(item) {}
    void LoadData() override {}
    void SaveData() override { calls.push_back("save " + _name); }
    void DeleteData() override {}
    void FinishPendingWork(SaveMoment moment) override {
        // Only an autosave is marked, so an expected entry without the mark also shows that the
        // save was made for another moment.
        calls.push_back("finish " + _name + (moment == SaveMoment::Autosave ? " (autosave)" : ""));
    }
    SnapshotPart SnapshotSection() const override { return {_section, _item}; }
    engine::Json Snapshot() const override { return {{"name", _name}}; }

private:
    std::string _name;
    const char* _section;
    bool _item;
};

// A component that is saved state and forgets to leave when destroyed.
class Careless : public engine::Component, public ISaveLoadData {
public:
    ENGINE_COMPONENT(Careless)
    void LoadData() override {}
    // This is the only call the class records, since it does not override FinishPendingWork. A
    // save of it therefore leaves one entry, where a Piece leaves two.
    void SaveData() override { calls.push_back("save careless"); }
    void DeleteData() override {}
};

// The first call in a test brings the saver into being, and later calls only change its interval.
// Tests may register participants before that, but autosaves and progress requests need the saver
// to exist.
GameSaver& Saver(float autosaveSeconds = 30) {
    GameSaver& saver = GameSaver::Instance();
    saver.autosaveSeconds = autosaveSeconds;
    return saver;
}

}  // namespace

// Everyone finishes what is under way before anyone writes, then all save in the declared
// order, whatever order they joined in.
TEST(GameSaver, ParticipantsFinishTheirWorkFirstThenSaveInTheirOrder) {
    TestGame game;
    calls.clear();
    Piece minigame("minigame"), world("world"), totals("totals"), credits("credits"), storage("storage");
    GameSaver::Register(minigame, GameSaver::Order::Minigames);
    GameSaver::Register(world, GameSaver::Order::World);
    GameSaver::Register(storage, GameSaver::Order::Storages);
    GameSaver::Register(totals, GameSaver::Order::Totals);
    GameSaver::Register(credits, GameSaver::Order::Credits);
    // A second entry for the same participant would show up below as an extra finish and an extra
    // save of totals.
    GameSaver::Register(totals, GameSaver::Order::Totals);  // twice changes nothing
    Saver().Save(Moment::Pause);
    // All five finish before the first one saves. If finishing one participant changes the state
    // of another, the change is still in time to be written, which would not hold if each were
    // finished and saved in turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"finish credits", "finish totals", "finish world", "finish storage",
                                               "finish minigame", "save credits", "save totals", "save world",
                                               "save storage", "save minigame"}));
    for (Piece* p : {&minigame, &world, &totals, &credits, &storage}) GameSaver::Unregister(*p);
}

TEST(GameSaver, AutosavesEveryIntervalOfPlayButNotWhilePaused) {
    TestGame game;
    calls.clear();
    Piece totals("totals");
    GameSaver::Register(totals, GameSaver::Order::Totals);
    Saver(2);
    game.Engine().AdvanceSeconds(1.9);
    EXPECT_TRUE(calls.empty());
    // Brings the time played to 2.1 seconds and so crosses the interval of 2 once, where 1.9 had
    // not reached it.
    game.Engine().AdvanceSeconds(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"finish totals (autosave)", "save totals"}));

    calls.clear();
    game.Engine().SendAppPause(true);
    game.Engine().Step();
    ASSERT_EQ(calls.size(), 2u) << "the pause saves";
    calls.clear();
    // Five seconds would hold two intervals of 2, so an empty list means that the timer is held
    // and not merely short of its next save.
    game.Engine().AdvanceSeconds(5);  // frames still run for a paused app in the window
    EXPECT_TRUE(calls.empty()) << "no autosave while paused";

    Saver(0);
    game.Engine().SendAppPause(false);
    game.Engine().Step();
    // Cleared only after the resume and its step, so that nothing recorded around resuming counts
    // against the check for an interval of 0.
    calls.clear();
    game.Engine().AdvanceSeconds(60);
    EXPECT_TRUE(calls.empty()) << "an interval of 0 turns autosaving off";
    GameSaver::Unregister(totals);
}

// A bought tile saves the totals and the world together at the end of that frame, even when it
// is reported more than once in the frame.
TEST(GameSaver, ProgressIsSavedOnceAtTheEndOfTheFrameWithEveryParticipant) {
    TestGame game;
    calls.clear();
    Piece totals("totals"), world("world");
    GameSaver::Register(world, GameSaver::Order::World);
    GameSaver::Register(totals, GameSaver::Order::Totals);
    // The pieces are registered but Saver() has not been called yet, so there is nobody to carry
    // out the request. The answer false tells the caller that the save is still its own job.
    EXPECT_FALSE(GameSaver::RequestProgressSave()) << "without a saver the caller saves at once";
    Saver();
    game.Engine().Step();
    EXPECT_TRUE(GameSaver::RequestProgressSave());
    EXPECT_TRUE(GameSaver::RequestProgressSave());
    EXPECT_TRUE(calls.empty()) << "nothing before the end of the frame";
    game.Engine().Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"finish totals", "finish world", "save totals", "save world"}));
    calls.clear();
    // The request is used up by the save it caused; if it stayed set, this further frame would
    // save again.
    game.Engine().Step();
    EXPECT_TRUE(calls.empty());
    GameSaver::Unregister(totals);
    GameSaver::Unregister(world);
}

TEST(GameSaver, AfterDeleteTheTotalsStayDeletedAndTheRestIsStillSaved) {
    TestGame game;
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>());
    GameSaver& saver = Saver();
    GameData::Instance().LoadData();
    WorldDatabase world;
    saver.Save(Moment::Pause);
    // Makes sure the totals were really written first. Otherwise their absence after Delete would
    // prove nothing.
    ASSERT_TRUE(game.Data().Has("resources"));
    saver.Delete();
    // No save is called by hand after this: unlocking the tile has to lead to one by the end of
    // the frame, and that save must write the world without bringing the deleted totals back.
    world.TileUnlocked(1, 101033);
    game.Engine().Step();
    EXPECT_FALSE(game.Data().Has("resources"));
    EXPECT_NE(game.Data().Read("world_data")->find("101033"), std::string::npos) << "the world is still saved";
}

TEST(GameSaver, AComponentDestroyedWithoutLeavingIsDropped) {
    TestGame game;
    calls.clear();
    engine::SceneObject& object = game.Engine().GetScenes().Create("careless");
    Careless& careless = object.AddComponent<Careless>();
    GameSaver::Register(careless, GameSaver::Order::Storages);
    GameSaver& saver = Saver();
    // Shows that the component takes part while it lives, so the empty list after its destruction
    // means it was dropped and not that it had never joined.
    saver.Save(Moment::Autosave);
    EXPECT_EQ(calls, std::vector<std::string>{"save careless"});
    engine::Scenes::Current().Destroy(object);
    game.Engine().Step();
    calls.clear();
    saver.Save(Moment::Autosave);
    EXPECT_TRUE(calls.empty());
}

// The participants are the state snapshot's sections: one of their own, or items of a list.
TEST(GameSaver, ParticipantsGiveTheStateSnapshotItsSections) {
    TestGame game;
    Piece totals("totals", "totals"), first("10101", "storages", true), second("10201", "storages", true);
    GameSaver::Register(totals, GameSaver::Order::Totals);
    // Both storages share one order slot, and the second is registered first on purpose: the list
    // in the snapshot must follow the order of joining, 10201 before 10101, and not the order of
    // the names.
    GameSaver::Register(second, GameSaver::Order::Storages);
    GameSaver::Register(first, GameSaver::Order::Storages);
    engine::Json state = engine::StateSnapshot::Collect(game.Engine());
    // A participant that is not a list item gives its snapshot as the section itself, while items
    // are gathered in an array under their shared section name.
    EXPECT_EQ(state["totals"], (engine::Json{{"name", "totals"}}));
    EXPECT_EQ(state["storages"], engine::Json::parse(R"([{"name":"10201"},{"name":"10101"}])"));
    GameSaver::Unregister(second);
    GameSaver::Unregister(first);
    EXPECT_FALSE(engine::StateSnapshot::Collect(game.Engine()).contains("storages")) << "gone with its last participant";
    GameSaver::Unregister(totals);
}
