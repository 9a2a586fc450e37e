/*
 * Runs the teleport command on a small generated world and checks where the player and the main
 * camera end up. The constructor builds the tables, the world, the player and the cameras in that
 * order, then runs a few frames before any test moves something. Teleport calls the command's
 * function directly, without a script or a Runner. Success is read from positions, refusal from
 * captured console warnings and an unmoved player.
 */
#include <gtest/gtest.h>

#include "app/ScriptCommands.h"
#include "engine/Camera.h"
#include "engine/VirtualCamera.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;

namespace {

// Tiles in a row along x: 1 and 2 owned, 3 locked beside them, 4 hidden beyond it; the player
// on tile 1 with a camera that follows it slowly.
class TeleportTest : public WorldTest {
protected:
    TeleportTest() {
        Tables(Row(1, 1, 1, TileType::NonType) + Row(2, 2, 1, TileType::NonType) + Row(3, 3, 1, TileType::NonType) +
                   Row(4, 4, 1, TileType::NonType),
               "", "1 2");
        MakeWorld();
        Generate();
        engine::SceneObject& main = engine.GetScenes().Create("Main Camera");
        main.tag = "MainCamera";
        main.AddComponent<engine::Camera>();
        player = &engine.GetScenes().Create("Player");
        player->tag = "Player";
        // Half a unit off the tile's position in x and z, so arriving exactly at a centre can't be
        // confused with keeping the old offset.
        player->GetTransform().SetPosition(world->GetPosition({1, 1}) + engine::Vec3{0.5f, 1, 0.5f});
        engine::SceneObject& follow = engine.GetScenes().Create("Follow Camera");
        auto& camera = follow.AddComponent<engine::VirtualCamera>();
        camera.follow = *player;
        camera.followOffset = {0, 15, -11};
        // The damping makes the camera lag behind a normal move, which is what lets the test tell
        // a jump from ordinary following.
        camera.positionDamping = {0.5f, 0.5f, 0.5f};
        engine.RunFrames(3);
        RegisterBuiltInCommands(commands);
    }

    // No host is needed: the command reaches the world through the engine.
    struct NoHost : ScriptHost {
        engine::Engine& GetEngine() override { return engine::Engine::Current(); }
        void Pause() override {}
        void Resume() override {}
        bool IsSuspended() const override { return false; }
        void Quit() override {}
    };
    void Teleport(const std::string& id) {
        NoHost host;
        // The id goes straight to the command, past the argument checks of Script::Parse. Find
        // must know the name, so the built-in commands are registered in the constructor.
        commands.Find("teleport")->run(host, ScriptArgs({id}));
    }
    engine::Vec3 MainCamera() const { return engine::Camera::Main()->GetTransform().Position(); }

    engine::SceneObject* player = nullptr;
    ScriptCommands commands;
};

void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

}  // namespace

TEST_F(TeleportTest, ThePlayerArrivesAtTheTilesCentreAndTheCameraJumpsAlong) {
    // The second teleport starts from tile 3, where the first one left the player.
    for (int id : {3, 2}) {  // a locked tile (onto its purchase slot) and an owned one
        IslandTile& tile = Tile(id);
        ASSERT_TRUE(tile.GetState() == IslandTile::State::Locked || tile.IsUnlocked()) << id;
        const engine::Vec3 before = player->GetTransform().Position();
        // Both positions are taken before the command, as the camera is expected to move by
        // exactly the player's own shift.
        const engine::Vec3 cameraBefore = MainCamera();
        Teleport(std::to_string(id));
        engine::Vec3 centre = world->GetPosition(tile.Coords);
        centre.y = before.y;  // on the same ground
        ExpectNear(player->GetTransform().Position(), centre, "the player");
        // One frame is enough for the camera to take up its new place.
        engine.Step();
        // Without the warp the damped camera would still be most of the way back.
        ExpectNear(MainCamera(), cameraBefore + (centre - before), "the camera");
    }
}

TEST_F(TeleportTest, UnknownAndHiddenTilesAreWarnedAboutAndNothingMoves) {
    // Tile 4 must really be hidden, or its warning would not be the one tested.
    ASSERT_EQ(Tile(4).GetState(), IslandTile::State::Invisible);
    const engine::Vec3 before = player->GetTransform().Position();
    struct Case {
        const char* id;
        const char* says;
    };
    const Case cases[] = {{"4", "teleport 4: the tile is hidden"}, {"99", "teleport 99: there is no tile with this id"}};
    for (const Case& c : cases) {
        // Cleared for each case, so that a message from the one before can't satisfy the check.
        engine::Console::ClearCaptured();
        Teleport(c.id);
        EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, c.says)) << c.id;
        EXPECT_FALSE(engine::Console::HasCaptured(engine::LogLevel::Error, "")) << c.id;
        ExpectNear(player->GetTransform().Position(), before, c.id);
    }
}
