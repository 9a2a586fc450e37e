/*
 * Plays two toy minigames, a bean pod and a sliced soap, from finger touches through to the HUD's
 * progress slider and the reward in the player's inventory. The shared fixture builds the camera,
 * the HUD and an inactive toy; a derived constructor adds the toy's parts and wires them up, and
 * only then starts play. Touches are given as world points projected through the main camera, and
 * nothing reacts to them until the engine steps. Tests therefore alternate input with single
 * frames or stretches of time before they check the state.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Slider.h"
#include "game/play/FidgetBean.h"
#include "game/play/FidgetSoap.h"
#include "game/play/FidgetSoapBlock.h"
#include "game/play/FidgetSoapKnife.h"
#include "game/play/MinigameUIController.h"
#include "game/play/SoapDestroyer.h"
#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::SceneObject;
using engine::Vec3;

namespace {

// A toy at the origin (no display spot: play starts at once), the camera 3 units in front of it,
// the HUD's minigame controls and the player standing in its trigger.
class ToyTest : public PlayTest {
protected:
    // Builds everything around the toy but leaves its root inactive, so the caller can still add
    // parts and set fields before the game first runs. The reward is 10 "Bean" for whichever game
    // is made, which is why the soap tests count that kind too.
    template <class Game>
    Game& MakeToy(int id) {
        Tables("", "1 2");
        SceneObject& cameraObject = Scenes().Create("Main Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<engine::Camera>();
        // cameraAt and cameraEuler are read here, so a derived fixture that wants another view
        // must set them before calling MakeToy.
        cameraObject.GetTransform().SetPosition(cameraAt);
        cameraObject.GetTransform().SetEulerAngles(cameraEuler);
        SceneObject& hud = Scenes().Create("HUD");
        ui = &hud.AddComponent<MinigameUIController>();
        SceneObject& button = Scenes().Create("Start", &hud);
        button.SetActive(false);
        ui->minigameIcon = button;
        SceneObject& overlay = Scenes().Create("Overlay", &hud);
        ui->progressSlider = Scenes().Create("Progress", &overlay).AddComponent<engine::Slider>();
        overlay.SetActive(false);
        ui->minigameOverlay = overlay;

        root = &Scenes().Create("Toy_" + std::to_string(id));
        root->SetActive(false);
        root->SetLayer(LayerOf("BuildingTrigger"));
        // Reaches 1.6 units from the origin along x and z, so the player made at the origin stands
        // inside it.
        root->AddComponent<engine::BoxCollider>(Vec3{3.2f, 2, 3.2f}).isTrigger = true;
        Game& game = root->AddComponent<Game>();
        game.id = id;
        game.resourcesId = "Bean";
        game.resourcesCount = 10;
        toy = &Scenes().Create("Toy", root);
        toy->SetLayer(LayerOf("Building"));
        game.toyObject = *toy;
        return game;
    }
    // Must come last in a derived constructor, once the toy is complete. The icon is expected
    // after two frames with the player in the trigger. A failed ASSERT returns from this helper
    // only, but GoogleTest then skips the test body because the fixture failed fatally while being
    // built.
    void StartPlaying(Minigame& game) {
        root->SetActive(true);
        player = &MakePlayer({0, 0, 0});
        Engine().Step();
        Engine().Step();
        ASSERT_TRUE(ui->IsIconShown());
        ui->StartMinigame();
        ASSERT_TRUE(game.IsActive());
    }
    // A finger down on a point of the world this frame, up the next.
    void Tap(Vec3 world) {
        // Only x and y of the projected point are used. A tap takes two frames, which counts in
        // tests that watch timing.
        const Vec3 p = engine::Camera::Main()->WorldToScreenPoint(world);
        engine::Input::BeginTouch(0, {p.x, p.y});
        Engine().Step();
        engine::Input::EndTouch(0);
        Engine().Step();
    }

    Vec3 cameraAt{0, 0.2f, -3};
    Vec3 cameraEuler{0, 0, 0};
    MinigameUIController* ui = nullptr;
    SceneObject* root = nullptr;
    SceneObject* toy = nullptr;
    PlayerController* player = nullptr;
};

class BeanTest : public ToyTest {
protected:
    BeanTest() {
        bean = &MakeToy<FidgetBean>(10301);
        bean->lm = engine::Layers::Current().GetMask({"UI"});
        bean->targetLocalPosition = {0, 0.35f, 0.15f};
        // Three blend shapes, one per mount: the weight with a mount's index shows how far the pod
        // is open there.
        auto& pod = toy->AddComponent<engine::SkinnedMeshRenderer>(3);
        bean->skinnedMeshRenderer = pod;
        for (int i = 0; i < 3; ++i) {
            SceneObject& mount = Scenes().Create("Mount", toy);
            // Puts the mounts at x = -0.6, 0 and 0.6. With a radius of 0.25 the circles stay 0.1
            // apart, so a tap on one centre cannot hit a neighbour.
            mount.GetTransform().SetLocalPosition({-0.6f + 0.6f * static_cast<float>(i), 0.2f, 0});
            mount.AddComponent<engine::CircleCollider>(0.25f).isTrigger = true;
            // The bean is the mount's first child; the tests reach it with GetChild(0).
            Scenes().Create("Bean", &mount);
            bean->beanParentTransform.emplace_back(mount);
        }
        StartPlaying(*bean);
    }
    Vec3 Mount(int i) { return bean->beanParentTransform[static_cast<size_t>(i)]->GetTransform().Position(); }
    float Progress() { return ui->progressSlider->Value(); }
    FidgetBean* bean = nullptr;
};

}  // namespace

TEST_F(BeanTest, ATappedBeanSqueezesOutOnceAndOpensThePod) {
    Tap(Mount(1));
    // The repeated tap must not count again: progress below stays at 1/9, not 2/9.
    Tap(Mount(1));
    EXPECT_TRUE(bean->IsBeanPopped(1));
    EXPECT_FALSE(bean->IsBeanPopped(0));
    Engine().AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(bean->PopAmount(1), 1);
    // Blend shape weights run to 100, so a pop amount of 1 shows as 100.
    EXPECT_FLOAT_EQ(bean->skinnedMeshRenderer->GetBlendShapeWeight(1), 100);
    const engine::Transform& out = bean->beanParentTransform[1]->GetTransform().GetChild(0);
    EXPECT_EQ(out.LocalPosition(), (Vec3{0, 0.35f, 0.15f}));
    EXPECT_EQ(out.LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_NEAR(Progress(), 1.0f / 9, 1e-5f) << "one bean of nine, squeezed once";
    EXPECT_EQ(bean->beanParentTransform[0]->GetTransform().GetChild(0).LocalScale(), Vec3::Zero()) << "still inside";
}

TEST_F(BeanTest, ThreeCyclesOfThreeFinishTheGameAndTapsWaitForTheReset) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int i = 0; i < 3; ++i) Tap(Mount(i));
        // Long enough for the third bean to come out, short enough that the reset which follows is
        // still running when it is checked.
        Engine().AdvanceSeconds(0.26);
        // The last cycle ends in a win, so there is no reset to look at.
        if (cycle == 2) break;
        // Three beans more per cycle: 3/9 after the first and 6/9 after the second.
        EXPECT_NEAR(Progress(), (3.0f + 3 * cycle) / 9, 1e-5f) << cycle;
        ASSERT_TRUE(bean->IsResetting());
        Tap(Mount(0));
        EXPECT_FALSE(bean->IsBeanPopped(0)) << "a tap during the reset does nothing";
        Engine().AdvanceSeconds(0.45);
        EXPECT_FALSE(bean->IsResetting());
        EXPECT_EQ(bean->CyclesLeft(), 2 - cycle);
    }
    EXPECT_FALSE(bean->IsActive()) << "the ninth bean wins";
    EXPECT_EQ(player->GetInventory().Count("Bean"), 10);
}

TEST_F(BeanTest, AGameLeftHalfWayStartsCleanTheNextTime) {
    Tap(Mount(0));
    Engine().AdvanceSeconds(0.3);
    // Leaves with one bean out and no cycle complete. The restart must forget that bean, and the
    // count of cycles is back at 3.
    ui->EndMinigame();
    ui->StartMinigame();
    ASSERT_TRUE(bean->IsActive());
    EXPECT_FALSE(bean->IsBeanPopped(0));
    Engine().Step();
    Tap(Mount(0));
    EXPECT_TRUE(bean->IsBeanPopped(0)) << "the bean tapped in the left game can be tapped again";
    EXPECT_EQ(bean->CyclesLeft(), 3);
}

namespace {

// A soap of two slices of two pieces on a board, one destroyer, the knife behind it; the camera
// above, looking down at the toy.
class SoapTest : public ToyTest {
protected:
    SoapTest() {
        // Set before MakeToy, which copies them to the camera. From a height of 3, a view pitched
        // down by 55 degrees meets the ground near z = 0.1, close to the toy's centre.
        cameraAt = {0, 3, -2};
        cameraEuler = {55, 0, 0};
        soap = &MakeToy<FidgetSoap>(10201);
        SceneObject& stand = Scenes().Create("Stand", toy);
        soap->soapWhole = Scenes().Create("Whole", &stand);
        // Two sliced soaps are made: an inactive one in the scene, which is the one to be cut, and
        // a template from which later games get theirs.
        soap->soapT = MakeSliced(stand, false);
        soap->soapT->SetActive(false);
        soap->soapTemplate = MakeSliced(stand, true);
        SceneObject& destroyer = Scenes().Create("Destroyer", &stand);
        // The box covers z from -1.8 to -1.2. The stroke in the tests ends at z = -0.9, so the
        // knife's own box, 0.2 to either side, stops short of it.
        destroyer.GetTransform().SetLocalPosition({0, 0, -1.5f});
        destroyer.AddComponent<engine::BoxCollider>(Vec3{3, 1, 0.6f}).isTrigger = true;
        destroyer.AddComponent<SoapDestroyer>();
        SceneObject& knifeObject = Scenes().Create("Knife", &stand);
        knifeObject.tag = FidgetSoapBlock::KnifeTag;
        // The knife's box spans z from 0.5 to 0.9 while the slices end at 0.25, so a resting knife
        // touches none of them.
        knifeObject.GetTransform().SetLocalPosition({0, 0.1f, 0.7f});
        knifeObject.AddComponent<engine::Rigidbody>().isKinematic = true;
        knifeObject.AddComponent<engine::BoxCollider>(Vec3{0.1f, 0.3f, 0.4f}).isTrigger = true;
        knife = &knifeObject.AddComponent<FidgetSoapKnife>();
        SceneObject& mover = Scenes().Create("Mover", &knifeObject);
        // Unlike the knife's own box this one is solid, so it can push pieces. It starts inactive,
        // leaving the knife with just its trigger.
        mover.AddComponent<engine::BoxCollider>(Vec3{0.1f, 0.3f, 0.1f});
        mover.SetActive(false);
        knife->moveCollider = mover;
        knifeObject.SetActive(false);
        soap->knife = *knife;
        StartPlaying(*soap);
    }
    // A template is created without a parent, apart from the scene's objects; the other copy hangs
    // under the stand. Both have the same shape, so a fresh soap matches the first one.
    SceneObject& MakeSliced(SceneObject& parent, bool isTemplate) {
        SceneObject& sliced = isTemplate ? Scenes().CreateTemplate("Sliced") : Scenes().Create("Sliced", &parent);
        for (int s = 0; s < 2; ++s) {
            SceneObject& slice = Scenes().Create("Slice", &sliced);
            // Slices sit at x = -0.2 and 0.2 and are 0.3 wide, leaving a gap of 0.1. A knife 0.1
            // wide moving along x = -0.2 meets the first slice only.
            slice.GetTransform().SetLocalPosition({-0.2f + 0.4f * static_cast<float>(s), 0, 0});
            slice.AddComponent<engine::BoxCollider>(Vec3{0.3f, 0.3f, 0.5f}).isTrigger = true;
            slice.AddComponent<FidgetSoapBlock>();
            for (int p = 0; p < 2; ++p) {
                SceneObject& piece = Scenes().Create("Piece", &slice);
                piece.tag = SoapDestroyer::SoapTag;
                piece.GetTransform().SetLocalPosition({0, 0, -0.12f + 0.24f * static_cast<float>(p)});
                // A kinematic piece is still attached to its slice; a piece counts as loose once
                // this is false.
                piece.AddComponent<engine::Rigidbody>().isKinematic = true;
                piece.AddComponent<engine::BoxCollider>(Vec3{0.25f, 0.25f, 0.2f});
            }
        }
        return sliced;
    }
    FidgetSoapBlock& Slice(int i) { return *soap->Slices()[static_cast<size_t>(i)]; }
    // The screen point above a point of the stand's space, on the ground.
    engine::Vec2 Finger(Vec3 local) {
        // The knife's parent is the stand. The height is then set to 0, so the finger always
        // points at the ground whatever y the caller passes.
        Vec3 world = knife->GetTransform().Parent()->TransformPoint(local);
        world.y = 0;
        const Vec3 p = engine::Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Drags the finger from one point of the stand's space to another over the frames.
    void Drag(Vec3 from, Vec3 to, int frames) {
        // Starts at 1, so the first frame already moves and the last lands exactly on the target.
        // The finger must be down before this is called.
        for (int i = 1; i <= frames; ++i) {
            engine::Input::MoveTouch(0, Finger(Vec3::Lerp(from, to, static_cast<float>(i) / frames)));
            Engine().Step();
        }
    }
    FidgetSoap* soap = nullptr;
    FidgetSoapKnife* knife = nullptr;
};

}  // namespace

TEST_F(SoapTest, AStrokeThroughASliceKnocksItsPiecesLooseAndLeavingItFinishesIt) {
    ASSERT_EQ(soap->Slices().size(), 2u);
    EXPECT_TRUE(knife->IsActive());
    EXPECT_FALSE(soap->soapWhole->ActiveSelf());
    const Vec3 rest = knife->RestPosition();
    // Same depth as the rest position but in line with the first slice, so the sideways move
    // passes no soap.
    const Vec3 behind{-0.2f, rest.y, rest.z};
    engine::Input::BeginTouch(0, Finger(rest));
    Engine().Step();
    Drag(rest, behind, 10);
    Engine().AdvanceSeconds(0.3);
    // Covers 1.6 units in 30 frames, about 0.05 a frame, well under a piece's depth of 0.2. The
    // time that follows lets the knife catch up with the finger and the pieces come free.
    Drag(behind, {-0.2f, rest.y, -0.9f}, 30);
    Engine().AdvanceSeconds(1.0);
    EXPECT_TRUE(knife->cutSoap);
    EXPECT_FLOAT_EQ(Slice(0).CutProgress(), 1) << "both pieces loose";
    EXPECT_FLOAT_EQ(Slice(1).CutProgress(), 0);
    EXPECT_FALSE(Slice(0).IsFinished()) << "finished only once the knife leaves it outside a stroke";
    // One of two slices is fully cut, so the whole soap stands at half.
    EXPECT_NEAR(soap->Progress(), 0.5f, 1e-5f);
    // Going back behind the soap takes the knife out of the slice and ends the stroke, and both
    // are needed before the slice counts as finished.
    Drag({-0.2f, rest.y, -0.9f}, behind, 20);
    Engine().AdvanceSeconds(0.5);
    EXPECT_FALSE(knife->cutSoap);
    EXPECT_TRUE(Slice(0).IsFinished());
    EXPECT_NEAR(knife->RestPosition().y, rest.y - 0.2f, 1e-5f) << "the rest drops with every finished slice";
    engine::Input::EndTouch(0);
    Engine().Step();
}

TEST_F(SoapTest, EveryPieceLooseWinsAndTheNextGameGetsAFreshSoap) {
    SceneObject* first = soap->soapT.Get();
    // Frees the pieces directly instead of cutting them, so the win depends on their state alone
    // and not on any knife movement.
    for (int s = 0; s < 2; ++s)
        for (const auto& piece : Slice(s).Pieces()) piece->isKinematic = false;
    Engine().Step();
    EXPECT_FALSE(soap->IsActive()) << "all slices cut";
    EXPECT_EQ(player->GetInventory().Count("Bean"), 10);
    // The replacement soap is checked one frame after the win. It must be inactive again with the
    // whole soap showing, as before the first game.
    Engine().Step();
    ASSERT_TRUE(soap->soapT);
    EXPECT_NE(soap->soapT.Get(), first);
    EXPECT_FALSE(soap->soapT->ActiveSelf());
    EXPECT_TRUE(soap->soapWhole->ActiveSelf());
    EXPECT_FALSE(knife->IsActive());
}

TEST_F(SoapTest, ASoapWithoutSlicesMakesNoProgressInsteadOfNaN) {
    for (FidgetSoapBlock* slice : soap->Slices()) Scenes().DestroyImmediate(slice->Owner());
    Engine().Step();
    // With no slices an average would be 0 / 0, which is NaN and would fail this comparison. Zero
    // also keeps the game from being won with nothing cut.
    EXPECT_FLOAT_EQ(soap->Progress(), 0);
    EXPECT_TRUE(soap->IsActive());
    EXPECT_FLOAT_EQ(ui->progressSlider->Value(), 0);
}
