/*
 * Plays the spinner minigame from the start button to the payout, with simulated touches, and
 * checks what it does to the player, the HUD, the joystick, the cameras and the saved cooldown.
 * Build wires a complete scene, Enter brings the player into the toy's trigger so that the button
 * appears, and Play starts the game and waits until the toy accepts input. Circle then turns the
 * spinner until enough turns are counted, or a test leaves early through the overlay. Tests that
 * start from a saved cooldown write it before Build, since the toy reads it when it comes up. The
 * last test checks the loading rules on all three kinds of toy without the HUD.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/VirtualCamera.h"
#include "engine/Volume.h"
#include "game/data/SaveFiles.h"
#include "game/play/FidgetBean.h"
#include "game/play/FidgetSoap.h"
#include "game/play/FidgetSpinner.h"
#include "game/play/MinigameUIController.h"
#include "game/ui/WorldUIController.h"
#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::Vec3;

// A spinner (id 10101, 10 Spinner per game) at the origin facing the camera 10 units in front of
// it (3 units for the close-up camera of the game), with its label and ring, hint, close-up camera, the HUD's minigame controls and a screen
// effect; the player stands outside its trigger.
class MinigameTest : public PlayTest {
protected:
    // The trigger is 3.2 units deep around the origin, so it reaches to z = -1.6: -1 lies within
    // it and -6 well outside.
    static constexpr Vec3 Inside{0, 0, -1};
    static constexpr Vec3 Outside{0, 0, -6};

    void Build() {
        Tables("", "1 2");
        engine::Scenes& scenes = Scenes();
        engine::SceneObject& cameraObject = scenes.Create("Main Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<engine::Camera>();
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        scenes.Create("Effect").AddComponent<engine::Volume>();

        engine::SceneObject& hud = scenes.Create("HUD");
        // The HUD stays inactive while its controller gets its references, so that it first comes
        // alive with all of them set.
        hud.SetActive(false);
        ui = &hud.AddComponent<MinigameUIController>();
        engine::SceneObject& button = scenes.Create("Start", &hud);
        ui->icon = button.AddComponent<engine::Image>();
        button.SetActive(false);
        ui->minigameIcon = button;
        engine::SceneObject& overlay = scenes.Create("Overlay", &hud);
        ui->tmpDirections = scenes.Create("Directions", &overlay).AddComponent<engine::Text>();
        ui->progressSlider = scenes.Create("Progress", &overlay).AddComponent<engine::Slider>();
        overlay.SetActive(false);
        ui->minigameOverlay = overlay;
        hud.SetActive(true);
        joystick = &scenes.Create("Joystick").AddComponent<engine::Joystick>();

        engine::SceneObject& root = scenes.Create("Spinner_10101");
        // The same goes for the toy: its id decides which cooldown file it reads, so the id and
        // the parts must be set before the object is activated.
        root.SetActive(false);
        root.SetLayer(LayerOf("BuildingTrigger"));
        root.AddComponent<engine::BoxCollider>(Vec3{3.2f, 2, 3.2f}).isTrigger = true;
        spinner = &root.AddComponent<FidgetSpinner>();
        spinner->id = 10101;
        spinner->directions = "Spin it 14 times!";
        spinner->icon = "Sprites/Minigames/Spinner";
        spinner->resourcesId = "Spinner";
        spinner->resourcesCount = 10;
        engine::SceneObject& toy = scenes.Create("Toy", &root);
        toy.SetLayer(LayerOf("Building"));
        spinner->toyObject = toy;
        engine::SceneObject& mount = scenes.Create("Mount", &toy);
        spinner->spinnerParent = mount;
        spinner->spinner = scenes.Create("Spinner", &mount);
        engine::SceneObject& spot = scenes.Create("DisplaySpot", &root);
        spinner->targetObjectT = spot;
        engine::SceneObject& closeUp = scenes.Create("CloseUp", &root);
        closeUp.GetTransform().SetLocalPosition({0, 0, -3});
        auto& camera = closeUp.AddComponent<engine::VirtualCamera>();
        // The close-up camera starts disabled; the game switches it on for its duration and off
        // again at the end.
        camera.SetEnabled(false);
        spinner->targetVirtualCamera = camera;
        engine::SceneObject& label = scenes.Create("Label", &root);
        // This is the label's scale at rest, which the reward test expects to find again once the
        // toy is back in its place.
        label.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        spinner->worldUI = label.AddComponent<WorldUIController>();
        auto& ring = scenes.Create("Ring", &label).AddComponent<engine::Image>();
        ring.type = engine::Image::Type::Filled;
        spinner->coolDown = ring;
        engine::SceneObject& hint = scenes.Create("Hint", &root);
        spinner->tutorialObject = hint;
        root.SetActive(true);

        // The player is made last and outside the trigger, so a test sees the button appear only
        // through its own Enter.
        player = &MakePlayer(Outside);
        Engine().Step();
    }

    // Moving the transform alone is not enough: the trigger notices the player during the step
    // that follows. Leave works the same way.
    void Enter() {
        player->GetTransform().SetPosition(Inside);
        Engine().Step();
    }
    void Leave() {
        player->GetTransform().SetPosition(Outside);
        Engine().Step();
    }

    // Starts the game and waits for the toy to reach its spot.
    void Play() {
        ui->StartMinigame();
        ASSERT_TRUE(Engine().RunUntil([&] { return spinner->IsActive(); }, 60));
    }

    // A finger on the screen circling the spinner's centre, `degrees` per frame.
    engine::Vec2 Finger(float degrees) const {
        const float r = degrees * engine::Deg2Rad;
        return {540 + 200 * std::cos(r), 960 + 200 * std::sin(r)};
    }
    // Stops as soon as the game ends, and leaves the angle reached in the caller's variable, which
    // therefore tells how far the finger had to go. The touch must have begun already.
    void Circle(float& angle, float step, int frames) {
        for (int i = 0; i < frames && spinner->IsActive(); ++i) {
            angle += step;
            engine::Input::MoveTouch(0, Finger(angle));
            Engine().Step();
        }
    }

    // Both conditions count: the stick's object is active, and it is the one registered as the
    // current joystick.
    bool StickShown() const { return joystick->Owner().ActiveSelf() && engine::Joystick::Active() == joystick; }

    MinigameUIController* ui = nullptr;
    engine::Joystick* joystick = nullptr;
    FidgetSpinner* spinner = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(MinigameTest, ACooldownKeepsTheButtonAwayUntilThePlayerComesBackAfterIt) {
    SaveFiles::Save("minigame_cooldown_10101", engine::Json(2.0));
    Build();
    EXPECT_FALSE(spinner->CanActivate());
    // The ring shows the remaining share of a full minute, so 2 seconds left fill about 0.033 of
    // it.
    EXPECT_NEAR(spinner->coolDown->FillAmount(), 2.0f / 60, 0.01f);
    Enter();
    EXPECT_FALSE(ui->IsIconShown()) << "cooling down";
    Engine().AdvanceSeconds(2.5);
    EXPECT_TRUE(spinner->CanActivate());
    EXPECT_FLOAT_EQ(spinner->coolDown->FillAmount(), 0);
    EXPECT_FALSE(ui->IsIconShown()) << "still none until the player comes back";
    Leave();
    Enter();
    EXPECT_TRUE(ui->IsIconShown());
    EXPECT_EQ(ui->icon->spriteId, "Sprites/Minigames/Spinner");
    Leave();
    EXPECT_FALSE(ui->IsIconShown());
}

TEST_F(MinigameTest, FourteenTurnsByFingerPayTheRewardAndStartAMinuteOfCooldown) {
    Build();
    Engine().Step();
    Enter();
    ASSERT_TRUE(ui->IsIconShown());
    // The start is made directly instead of through Play, because the checks below look at the
    // moment in which the toy is still moving to its spot.
    ui->StartMinigame();
    EXPECT_FALSE(player->canMove);
    EXPECT_TRUE(ui->IsOverlayShown());
    EXPECT_EQ(ui->tmpDirections->text, "Spin it 14 times!");
    EXPECT_FALSE(ui->IsIconShown());
    EXPECT_TRUE(spinner->targetVirtualCamera->Enabled());
    EXPECT_EQ(spinner->toyObject->Layer(), LayerOf("UI"));
    EXPECT_FALSE(spinner->IsActive()) << "the toy is still on its way";
    ASSERT_TRUE(Engine().RunUntil([&] { return spinner->IsActive(); }, 60));

    float angle = 0;
    engine::Input::BeginTouch(0, Finger(angle));
    Engine().Step();
    EXPECT_TRUE(spinner->IsTouched());
    // At 10° a frame a turn is counted at 370°, the first step past 360°, and the extra 10° are
    // not carried over. Fourteen turns thus take 5180°, or 518 frames, well within the 1200
    // allowed here.
    Circle(angle, 10, 60 * 20);
    EXPECT_FALSE(spinner->IsActive()) << "ended at the fourteenth turn";
    EXPECT_EQ(spinner->RotateCount(), 14);
    EXPECT_NEAR(angle, 14 * 370, 20) << "a turn counts once past 360";
    engine::Input::EndTouch(0);
    Engine().Step();

    // The inventory and the running total both show exactly one reward of 10, so the end of the
    // game pays once.
    EXPECT_EQ(player->GetInventory().Count("Spinner"), 10);
    EXPECT_EQ(Totals().ResourcesDictionary().Get("Spinner"), 10);
    EXPECT_FLOAT_EQ(ui->progressSlider->Value(), 1);
    EXPECT_TRUE(player->canMove);
    EXPECT_TRUE(StickShown());
    EXPECT_FALSE(ui->IsOverlayShown());
    EXPECT_FALSE(ui->IsIconShown()) << "cooling down now";
    EXPECT_FALSE(spinner->CanActivate());
    EXPECT_NEAR(spinner->Cooldown(), 60, 0.1f);
    EXPECT_FALSE(spinner->targetVirtualCamera->Enabled());
    // The toy needs a moment to travel back; its layer and the label's scale are restored when it
    // arrives.
    Engine().AdvanceSeconds(1);
    EXPECT_EQ(spinner->toyObject->Layer(), LayerOf("Building")) << "back at rest";
    EXPECT_EQ(spinner->worldUI->GetTransform().LocalScale(), (Vec3{0.01f, 0.01f, 0.01f}));
}

TEST_F(MinigameTest, AFastReleaseSpinsOnAndFinishesTheGameWhileSpinning) {
    Build();
    Engine().Step();
    Enter();
    Play();
    // One quick flick of 90° in a frame, released at once: the free spin starts at 1440°/s.
    float angle = 0;
    engine::Input::BeginTouch(0, Finger(angle));
    Engine().Step();
    angle += 30;
    engine::Input::MoveTouch(0, Finger(angle));
    Engine().Step();
    // The 30° of this frame are more than the 24° a frame covers at 1440°/s, so the release force
    // sits at its limit.
    EXPECT_FLOAT_EQ(std::fabs(spinner->releaseForce), FidgetSpinner::MaxReleaseForce);
    engine::Input::EndTouch(0);
    Engine().Step();
    ASSERT_TRUE(spinner->IsSpinning());
    const double started = engine::Time::TimeSinceStart();
    // The slowdown is even, 180°/s each second, so 5040° are reached when 1440t - 90t² = 5040,
    // after about 5.2 seconds. The limits below leave room for the overshoot of each turn and for
    // the 30° the flick already made.
    ASSERT_TRUE(Engine().RunUntil([&] { return !spinner->IsActive(); }, 60 * 10));
    const double took = engine::Time::TimeSinceStart() - started;
    // 14 × 360° of the 16 turns' worth a 1440°/s release gives, plus what each counted turn
    // overshoots (up to a frame's 24°).
    EXPECT_GT(took, 4.8);
    EXPECT_LT(took, 5.6);
    EXPECT_FALSE(spinner->IsSpinning()) << "the end of the game stops it";
    EXPECT_EQ(player->GetInventory().Count("Spinner"), 10);
}

TEST_F(MinigameTest, AFreeSpinSlowsToAStopInEightSecondsFrom1440) {
    Build();
    Engine().Step();
    Enter();
    Play();
    float angle = 0;
    engine::Input::BeginTouch(0, Finger(angle));
    Engine().Step();
    engine::Input::MoveTouch(0, Finger(angle += 30));
    Engine().Step();
    engine::Input::EndTouch(0);
    // Counted turns end the game first; without the game's end the spin runs out by itself.
    spinner->oneTurnRotation = 100000;
    Engine().Step();
    const double started = engine::Time::TimeSinceStart();
    ASSERT_TRUE(Engine().RunUntil([&] { return !spinner->IsSpinning(); }, 60 * 12));
    // Slowing evenly from 1440°/s to zero in 8 seconds averages 720°/s, which makes 5760° or
    // sixteen turns.
    EXPECT_NEAR(engine::Time::TimeSinceStart() - started, 8, 0.1);
    EXPECT_NEAR(std::fabs(spinner->RotateAngle()), 16 * 360 + 30, 40) << "sixteen turns' worth after the flick's 30°";
    EXPECT_FLOAT_EQ(spinner->releaseForce, 0);
}

TEST_F(MinigameTest, LeavingThroughTheOverlayPaysNothingAndKeepsTheToyOffered) {
    Build();
    Engine().Step();
    Enter();
    EXPECT_TRUE(StickShown());
    Play();
    EXPECT_FALSE(StickShown()) << "the stick is put away while the toy is played";
    ui->EndMinigame();
    EXPECT_FALSE(spinner->IsActive());
    EXPECT_TRUE(player->canMove);
    EXPECT_TRUE(StickShown());
    // Leaving early starts no cooldown, and the player still stands in the trigger, so the button
    // comes straight back.
    EXPECT_TRUE(spinner->CanActivate());
    EXPECT_TRUE(ui->IsIconShown());
    EXPECT_EQ(player->GetInventory().Count("Spinner"), 0);

    // A leave while the toy is still moving in cancels the game for good.
    ui->StartMinigame();
    EXPECT_FALSE(StickShown());
    ui->EndMinigame();
    // This second gives the toy time to finish its move; an arrival that was still pending would
    // make the game active here.
    Engine().AdvanceSeconds(1);
    EXPECT_FALSE(spinner->IsActive());
    EXPECT_TRUE(player->canMove);
    EXPECT_TRUE(StickShown());
}

TEST_F(MinigameTest, TheHintShowsAfterTheGameStartsAndAgainWhenProgressStalls) {
    Build();
    Engine().Step();
    Enter();
    Play();
    EXPECT_FALSE(spinner->IsHintShown());
    Engine().AdvanceSeconds(1.1);
    EXPECT_TRUE(spinner->IsHintShown()) << "one second into the game";
    float angle = 0;
    engine::Input::BeginTouch(0, Finger(angle));
    Engine().Step();
    // Forty frames make 400°. The turn is counted at 370°, in frame 37, which hides the hint and
    // restarts its timer three frames before the loop ends.
    Circle(angle, 10, 40);  // past one turn
    ASSERT_EQ(spinner->RotateCount(), 1);
    EXPECT_FALSE(spinner->IsHintShown()) << "progress hides it";
    // The finger stays down but does not move. After 2.5 seconds the three-second limit is not
    // reached yet, and one second more takes it past the limit, so holding the toy does not count
    // as progress.
    Engine().AdvanceSeconds(2.5);
    EXPECT_FALSE(spinner->IsHintShown());
    Engine().AdvanceSeconds(1);
    EXPECT_TRUE(spinner->IsHintShown()) << "three seconds without progress";
    engine::Input::EndTouch(0);
}

TEST_F(MinigameTest, TheCooldownIsSavedOnPauseAndCountsTheTimeAwayButNotAClockSetBack) {
    Build();
    Engine().Step();
    Enter();
    Play();
    float angle = 0;
    engine::Input::BeginTouch(0, Finger(angle));
    Engine().Step();
    Circle(angle, 10, 60 * 20);
    engine::Input::EndTouch(0);
    ASSERT_FALSE(spinner->CanActivate());
    // Fifteen seconds off the full minute leave the 45 that the pause should write to the file.
    Engine().AdvanceSeconds(15);
    Engine().SendAppPause(true);
    Engine().Step();
    Totals().SaveData();
    auto saved = SaveFiles::Load("minigame_cooldown_10101");
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->get<double>(), 45, 0.2);

    // Two minutes later it is over at the first frame.
    Relaunch("2026-01-01T10:02:30.0000000+01:00");
    Build();
    // More than 45 seconds have passed since the save, so the cooldown has run out and does not go
    // below zero.
    EXPECT_TRUE(spinner->CanActivate());

    // A clock set back an hour neither adds nor removes cooldown.
    SaveFiles::Save("minigame_cooldown_10101", engine::Json(45.0));
    Totals().SaveData();
    Relaunch("2026-01-01T09:00:00.0000000+01:00");
    Build();
    EXPECT_NEAR(spinner->Cooldown(), 45, 0.1f);

    // A cooldown file that holds no sensible number counts as none, a huge one as a minute.
    for (const char* text : {"\"soon\"", "1e30"}) {
        // The text is put into the data directly, past the normal saving, so the toy has to cope
        // with a string and with a number far too large.
        game.Data().Put("minigame_cooldown_10101", text);
        Relaunch("2026-01-01T09:00:00.0000000+01:00");
        Build();
        EXPECT_LE(spinner->Cooldown(), 60) << text;
    }
}

// Uses the plain play fixture, since loading a cooldown needs only the toy itself. Every kind goes
// through the same three saved files, and the results are read through the common base class.
TEST_F(PlayTest, EveryToyCapsALoadedCooldownAtAMinuteAndCountsNoTimeWhenTheClockWentBack) {
    struct Case {
        const char* kind;
        int id;
        std::function<Minigame&(engine::SceneObject&)> add;
    };
    const Case cases[] = {
        {"spinner", 10101, [](engine::SceneObject& o) -> Minigame& { return o.AddComponent<FidgetSpinner>(); }},
        {"soap", 10201, [](engine::SceneObject& o) -> Minigame& { return o.AddComponent<FidgetSoap>(); }},
        {"bean", 10301, [](engine::SceneObject& o) -> Minigame& { return o.AddComponent<FidgetBean>(); }},
    };
    Tables("", "1 2");
    for (const Case& c : cases) {
        Relaunch("2026-01-01T10:00:00.0000000+01:00");
        Tables("", "1 2");
        const std::string key = "minigame_cooldown_" + std::to_string(c.id);
        // Within this loop Row means this struct and hides the function of the same name that
        // builds tile rows.
        struct Row {
            const char* saved;
            const char* relaunch;
            float cooldown;
        };
        // Each saved by the launch before: 30 s later counts, a clock set back counts nothing.
        const Row rows[] = {{"1e30", "2026-01-01T10:00:00.0000000+01:00", 60},
                            {"45", "2026-01-01T10:00:30.0000000+01:00", 15},
                            {"45", "2026-01-01T09:00:00.0000000+01:00", 45}};
        for (const Row& r : rows) {
            Totals().SaveData();
            game.Data().Put(key, r.saved);
            Relaunch(r.relaunch);
            Tables("", "1 2");
            engine::SceneObject& object = Scenes().Create(c.kind);
            // The object is inactive while the component is added, so the cooldown is not read
            // before the id is known.
            object.SetActive(false);
            Minigame& toy = c.add(object);
            toy.id = c.id;
            object.SetActive(true);
            EXPECT_NEAR(toy.Cooldown(), r.cooldown, 0.6f) << c.kind << " " << r.saved << " " << r.relaunch;
            EXPECT_STREQ(toy.Kind(), c.kind);
        }
    }
}
