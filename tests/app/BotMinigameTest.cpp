/*
 * Plays the spinner minigame with the bot in a running scene and checks how a game ends: won, left
 * for lack of progress, left when patience runs out, or never started. SetUp walks the player into
 * the trigger so that the start button shows. Each test then calls Start and lets Run alternate an
 * engine frame with the bot's part until the state is no longer Playing. The tests read the
 * outcome from the HUD, the game, the inventory and the bot's own problem text.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/BotMinigame.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Scenes.h"
#include "game/content/MinigameTemplates.h"
#include "game/content/SceneValues.h"
#include "game/play/FidgetSpinner.h"
#include "game/play/MinigameUIController.h"
#include "game/world/IslandObject.h"
#include "tests/game/play/PlayFixture.h"

using engine::Vec3;

// The shipped spinner (id 10101, 10 Spinner a game) at the origin, the shipped minigame HUD, a
// main camera that takes the game's close-up, and the player just outside the spinner's trigger.
class BotMinigameTest : public playtest::PlayTest {
protected:
    static constexpr Vec3 Inside{0, 0, -1};
    static constexpr Vec3 Outside{0, 0, -6};

    // The checks on the templates and the spinner are fatal because later lines dereference them;
    // a fatal failure in SetUp also keeps the test body from running.
    void SetUp() override {
        Tables("", "1 2");
        const SceneValues play = SceneValues::Load("Scene/play");
        engine::SceneObject& camera = Scenes().Create("Main Camera");
        camera.tag = "MainCamera";
        camera.AddComponent<engine::Camera>();
        camera.GetTransform().SetPosition({0, 8, -10});
        ui = &BuildMinigameUI(play);
        auto templates = BuildMinigameTemplates(play);
        ASSERT_FALSE(templates.empty());
        engine::SceneObject& root = Scenes().Instantiate(templates.front()->Owner());
        game = root.GetComponent<FidgetSpinner>();
        ASSERT_NE(game, nullptr);
        player = &MakePlayer(Outside);
        // One frame runs with the player outside and one after the move, so the spinner sees the
        // player enter rather than start out inside.
        Engine().Step();
        player->GetTransform().SetPosition(Inside);
        Engine().Step();
        ASSERT_TRUE(game->CanActivate());
        ASSERT_TRUE(ui->IsIconShown()) << "walked in while it is ready";
    }

    // The bot's part after each frame, as the bot runs it; the final state.
    BotMinigame::State Run(int maxFrames) {
        BotMinigame::State state = BotMinigame::State::Playing;
        // The frame limit keeps a stuck bot from hanging the test: when it is reached the state is
        // still Playing, which fails the caller's comparison.
        for (int i = 0; i < maxFrames && state == BotMinigame::State::Playing; ++i) {
            Engine().Step();
            state = bot.Frame(engine::Time::UnscaledTime(), engine::Time::DeltaTime());
        }
        return state;
    }

    // The test framework builds a new fixture for each test, so a patience set in one does not
    // carry over to the next.
    BotMinigame bot;
    MinigameUIController* ui = nullptr;
    FidgetSpinner* game = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(BotMinigameTest, TapsTheStartButtonAndFlicksTheSpinnerToAWin) {
    ASSERT_TRUE(bot.Start(*ui, *game, engine::Time::UnscaledTime())) << bot.Problem();
    EXPECT_TRUE(ui->IsOverlayShown()) << "the tap went through the button";
    EXPECT_EQ(Run(60 * 30), BotMinigame::State::Won) << bot.Problem();
    EXPECT_EQ(player->GetInventory().Count("Spinner"), 10);
    EXPECT_FALSE(game->CanActivate()) << "cooling down";
    EXPECT_FALSE(ui->IsOverlayShown());
    EXPECT_TRUE(player->canMove);
    EXPECT_FALSE(bot.IsPlaying());
    // Run ends right after the bot's part of the last frame, so another frame passes before the
    // touches are counted.
    Engine().Step();
    EXPECT_EQ(engine::Input::TouchCount(), 0) << "the finger is off the screen";
}

TEST_F(BotMinigameTest, AGameThatGoesNowhereIsLeftThroughTheOverlayAndStaysReady) {
    ASSERT_TRUE(bot.Start(*ui, *game, engine::Time::UnscaledTime()));
    // No finger can turn it: every turn counts for nothing.
    game->oneTurnRotation = 1000000;
    EXPECT_EQ(Run(60 * 120), BotMinigame::State::Left);
    EXPECT_FALSE(bot.Problem().empty());
    // The bot must give a reason for leaving, but not one about the leave button, which would
    // point to trouble with getting out.
    EXPECT_EQ(bot.Problem().find("leave button"), std::string::npos) << bot.Problem();
    EXPECT_FALSE(ui->IsOverlayShown());
    EXPECT_FALSE(game->IsActive());
    EXPECT_TRUE(game->CanActivate()) << "a game left pays nothing and stays ready";
    EXPECT_EQ(player->GetInventory().Count("Spinner"), 0);
    EXPECT_TRUE(player->canMove);
}

TEST_F(BotMinigameTest, LeavesAGameWithoutAWinOnceItsPatienceRunsOut) {
    game->oneTurnRotation = 1000000;
    bot.SetPatience(12);
    // The same start time goes to the bot and into the check below, so both measure the 12 seconds
    // from one moment.
    const double startedAt = engine::Time::UnscaledTime();
    ASSERT_TRUE(bot.Start(*ui, *game, startedAt));
    EXPECT_EQ(Run(60 * 120), BotMinigame::State::Left);
    // The bot acts once a frame and cannot stop at exactly 12 s, so anything from 11.9 to 12.1
    // passes.
    EXPECT_NEAR(engine::Time::UnscaledTime() - startedAt, 12, 0.1);
    EXPECT_NE(bot.Problem().find("no win in 12 s"), std::string::npos) << bot.Problem();
}

TEST_F(BotMinigameTest, StartsOnlyWhereTheButtonShowsForThatGame) {
    // Undoes the walk-in from SetUp; the frame after it lets the game and the HUD notice that the
    // player has left.
    player->GetTransform().SetPosition(Outside);
    Engine().Step();
    EXPECT_FALSE(bot.Start(*ui, *game, engine::Time::UnscaledTime()));
    EXPECT_NE(bot.Problem().find("start button"), std::string::npos) << bot.Problem();
    EXPECT_FALSE(bot.IsPlaying());
    EXPECT_FALSE(ui->IsOverlayShown());
    // The game itself is still one the bot can play, so the refusal above comes from the button
    // not showing.
    EXPECT_TRUE(BotMinigame::CanPlay(*game));
}
