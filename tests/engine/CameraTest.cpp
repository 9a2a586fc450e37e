/*
 * Checks projection between world and screen, the choice of main camera, renderer visibility,
 * blend shape weights and the virtual cameras that steer the main camera. Projection answers at
 * once from the camera's current pose and the screen size. Visibility flags and the live virtual
 * camera are settled while the engine steps, so those tests change the scene, step, and then read.
 * The main camera ties the parts together: renderers are tested against its view, and the live
 * virtual camera writes its position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Cameras.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/VirtualCamera.h"

using namespace engine;

namespace {
EngineConfig Screen(float w, float h) {
    EngineConfig c;
    c.screenSize = {w, h};
    return c;
}

// Compares axis by axis with an absolute tolerance. The label goes into the failure message,
// because a failure inside this helper would otherwise not tell which call it came from.
void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// With the default tag the camera is preferred by Camera::Main, and tests of the fallback pass
// another tag. The scene owns the object, so the reference is good for as long as the object
// exists.
Camera& MakeCamera(Scenes& s, Vec3 pos, Vec3 euler, std::string tag = "MainCamera") {
    auto& o = s.Create("Camera");
    o.tag = std::move(tag);
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
}
}  // namespace

TEST(CameraProjection, ScreenCentreAndEdgesOfAPlainCamera) {
    Engine e(Screen(1000, 2000));
    Camera& cam = MakeCamera(e.GetScenes(), {}, {});
    // tan 30° * 10 is about 5.77, half the visible height at that depth. The screen is half as
    // wide as high, so half the visible width is 2.89, the top * 0.5 used for the corner.
    float top = std::tan(30 * Deg2Rad) * 10;  // 60° vertical view, 10 units ahead
    // Screen points count pixels from the bottom left, and z holds the distance ahead of the
    // camera in world units.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {500, 1000, 10}, 1e-3f, "centre");
    ExpectNear(cam.WorldToScreenPoint({0, top, 10}), {500, 2000, 10}, 1e-2f, "top edge");
    ExpectNear(cam.WorldToScreenPoint({-top * 0.5f, -top, 10}), {0, 0, 10}, 1e-2f, "bottom-left corner");
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0) << "a point behind reads a negative depth";
}

TEST(CameraProjection, WorldScreenRoundTripAndRaysThroughThePoint) {
    struct Case {
        const char* name;
        Vec3 position, euler;
        bool ortho;
        Vec3 world;
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, false, {1, 2, 7}},
        {"tilted down like the follow camera", {0, 10, -10}, {45, 0, 0}, false, {3, 0, 2}},
        {"turned and rolled", {5, -2, 3}, {10, 120, 30}, false, {12, 0, -2}},
        {"orthographic", {0, 5, -5}, {30, 20, 0}, true, {2, 1, 4}},
    };
    for (const auto& c : cases) {
        Engine e(Screen(1080, 1920));
        Camera& cam = MakeCamera(e.GetScenes(), c.position, c.euler);
        cam.orthographic = c.ortho;
        Vec3 screen = cam.WorldToScreenPoint(c.world);
        // The way back depends on the depth in z, so a point behind the camera would make the
        // comparisons below meaningless.
        ASSERT_GT(screen.z, 0) << c.name;
        ExpectNear(cam.ScreenToWorldPoint(screen), c.world, 1e-3f, c.name);
        Vec3 viewport = cam.WorldToViewportPoint(c.world);
        ExpectNear(cam.ViewportToWorldPoint(viewport), c.world, 1e-3f, c.name);

        Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(ray.direction.Length(), 1, 1e-4f) << c.name;
        Vec3 toPoint = c.world - ray.origin;
        // The ray is built from x and y alone and has lost the depth. Projecting the point on the
        // unit direction gives the nearest spot on the ray, and that spot must be the point
        // itself.
        float along = Vec3::Dot(toPoint, ray.direction);
        EXPECT_GT(along, 0) << c.name;
        ExpectNear(ray.GetPoint(along), c.world, 1e-3f, std::string(c.name) + " ray");
    }
}

TEST(CameraProjection, AspectFollowsTheScreen) {
    Engine e(Screen(1000, 2000));
    Camera& cam = MakeCamera(e.GetScenes(), {}, {});
    EXPECT_FLOAT_EQ(cam.Aspect(), 0.5f);
    // The same camera object must notice the new size: its aspect goes from 0.5 to 2 and the
    // centre moves from x 500 to 1000.
    e.SetScreenSize({2000, 1000});
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 10}).x, 1000, 1e-3f);
}

TEST(CameraMain, TaggedCameraElseTheFirstEnabled) {
    Engine e;
    auto& s = e.GetScenes();
    EXPECT_EQ(Camera::Main(), nullptr);
    // Neither of these two cameras has the main tag, so the one created first wins until a tagged
    // camera appears.
    Camera& ui = MakeCamera(s, {}, {}, "Untagged");
    Camera& other = MakeCamera(s, {}, {}, "Untagged");
    EXPECT_EQ(Camera::Main(), &ui);
    Camera& main = MakeCamera(s, {}, {});
    EXPECT_EQ(Camera::Main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &ui);
    // Deactivating the object rules its camera out just as disabling the component does, which
    // leaves the second untagged camera.
    ui.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &other);
}

TEST(RendererVisibility, BoundsAgainstTheMainCameraFrustum) {
    // Ten units ahead the view reaches 5.77 to each side. The straddling box spans x from 5.2 to
    // 7.2, so its centre is outside but a part is inside, and that counts as visible. The box
    // around the camera shows the same for one whose centre lies before the near plane.
    struct Case {
        const char* name;
        Vec3 position;
        Vec3 size;
        bool visible;
    };
    // Camera at the origin looking along +z, 60° vertical, square screen, far plane 100.
    const Case cases[] = {
        {"in front", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"off to the left", {-20, 0, 10}, {1, 1, 1}, false},
        {"above", {0, 20, 10}, {1, 1, 1}, false},
        {"straddling the right edge", {6.2f, 0, 10}, {2, 2, 2}, true},
        {"beyond the far plane", {0, 0, 150}, {1, 1, 1}, false},
        {"closer than the near plane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
        {"around the camera", {0, 0, 0}, {4, 4, 4}, true},
    };
    Engine e(Screen(1000, 1000));
    Camera& cam = MakeCamera(e.GetScenes(), {}, {});
    cam.farClipPlane = 100;
    std::vector<Renderer*> renderers;
    for (const auto& c : cases) {
        auto& o = e.GetScenes().Create(c.name);
        o.GetTransform().SetPosition(c.position);
        auto& r = o.AddComponent<Renderer>();
        r.localBounds = Bounds({}, c.size);
        renderers.push_back(&r);
    }
    // Flags are decided in the camera phase of a step, so one step has to follow the setup before
    // they can be compared.
    e.Step();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(renderers[i]->IsVisible(), cases[i].visible) << cases[i].name;
}

TEST(RendererVisibility, WorldBoundsFollowScaleRotationAndParents) {
    Engine e;
    auto& parent = e.GetScenes().Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = e.GetScenes().Create("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    child.GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto& r = child.AddComponent<Renderer>();
    r.localBounds = Bounds({0, 0, 1}, {1, 2, 4});
    // The bounds' centre, one unit along z, turns to x and adds to the child's own offset: 1 + 1 =
    // 2, doubled is 4, plus the parent's 10 is 14. The quarter turn swaps the x and z sizes, so
    // (1, 2, 4) becomes (4, 2, 1) and doubles to (8, 4, 2).
    Bounds w = r.WorldBounds();
    // Local +z turns to world +x; the parent doubles everything.
    ExpectNear(w.center, {14, 0, 0}, 1e-4f, "centre");
    ExpectNear(w.Size(), {8, 4, 2}, 1e-4f, "size");
}

TEST(RendererVisibility, LifecycleOfTheFlag) {
    Engine e;
    Camera& cam = MakeCamera(e.GetScenes(), {}, {});
    auto& o = e.GetScenes().Create("pickup");
    o.GetTransform().SetPosition({0, 0, -50});
    auto& r = o.AddComponent<Renderer>();
    EXPECT_TRUE(r.IsVisible()) << "undecided until the camera phase: not taken for off-screen";
    e.Step();
    EXPECT_FALSE(r.IsVisible());
    o.GetTransform().SetPosition({0, 0, 20});
    e.Step();
    EXPECT_TRUE(r.IsVisible());
    r.SetEnabled(false);
    // Disabling takes effect on the answer at once, with no step in between, unlike moving the
    // object.
    EXPECT_FALSE(r.IsVisible());
    r.SetEnabled(true);
    cam.SetEnabled(false);
    e.Step();
    EXPECT_FALSE(r.IsVisible()) << "no main camera sees nothing";
}

// Bounds of a renderer nobody asks about are not kept as it moves; asked again after a long while,
// it still answers for where it was at the last camera phase.
TEST(RendererVisibility, ARendererAskedAfterALongWhileAnswersForTheLastCameraPhase) {
    Engine e;
    MakeCamera(e.GetScenes(), {}, {});
    auto& o = e.GetScenes().Create("coin");
    o.GetTransform().SetPosition({0, 0, 10});
    auto& r = o.AddComponent<Renderer>();
    e.Step();
    EXPECT_TRUE(r.IsVisible());
    for (int frame = 0; frame < 20; ++frame) {  // unwatched, it leaves the view and comes back
        // In view for frames 0 to 9, then 500 units to the side for frames 10 to 19. Nobody reads
        // the flag during the loop, which is what lets the renderer go unwatched.
        o.GetTransform().SetPosition({frame < 10 ? 0.0f : 500.0f, 0, 10});
        e.Step();
    }
    EXPECT_FALSE(r.IsVisible()) << "off to the side since the tenth frame";
    o.GetTransform().SetPosition({0, 0, 10});
    EXPECT_FALSE(r.IsVisible()) << "the answer is for the last camera phase, not for now";
    e.Step();
    EXPECT_TRUE(r.IsVisible());
}

// Flags are kept between frames and tested again only when something could have changed them;
// every frame they must read as a test from scratch would.
TEST(RendererVisibility, KeptFlagsMatchAFreshTestEveryFrame) {
    Engine e(Screen(1600, 900));
    Scenes& s = e.GetScenes();
    Camera& cam = MakeCamera(s, {0, 12, -14}, {40, 0, 0});
    cam.farClipPlane = 60;
    Random& random = e.GetRandom();
    auto& parent = s.Create("carrier");
    std::vector<Renderer*> renderers;
    for (int i = 0; i < 300; ++i) {
        // Every tenth box hangs from the carrier, 30 in all. They move when the carrier does,
        // without their own transform being touched, so a kept flag must also react to a parent.
        auto& o = s.Create("box", i % 10 == 0 ? &parent : nullptr);
        o.GetTransform().SetLocalPosition({random.Range(-40.0f, 40.0f), random.Range(-2.0f, 2.0f), random.Range(-20.0f, 60.0f)});
        auto& r = o.AddComponent<Renderer>();
        r.localBounds = Bounds({}, Vec3::One() * random.Range(0.2f, 3.0f));
        renderers.push_back(&r);
    }
    Transform& view = cam.GetTransform();
    int mismatches = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // Mostly sliding (the boxes near the edges change sides), at times a turn or a new
        // field of view, and a few boxes moved or resized under the camera's nose.
        float t = static_cast<float>(frame);
        view.SetPosition({std::sin(t * 0.05f) * 25, 12, -14 + std::sin(t * 0.013f) * 20});
        if (frame % 97 == 50) view.Rotate(Vec3::Up(), 3, Space::World);
        // Happens at frames 75, 225, 375 and 525 and switches between 60 and 45 degrees, changing
        // the frustum while the camera's transform has no part in it.
        if (frame % 150 == 75) cam.fieldOfView = cam.fieldOfView == 60 ? 45.0f : 60.0f;
        if (frame % 7 == 0) parent.GetTransform().SetPosition({std::sin(t * 0.1f) * 5, 0, 0});
        // Goes through the 300 boxes in order, twice in 600 frames. A box whose index divides by 5
        // is enlarged in both rounds, to 2.25 times its first size.
        Renderer& moved = *renderers[static_cast<size_t>(frame) % renderers.size()];
        if (frame % 3 == 0) moved.GetTransform().SetLocalPosition(moved.GetTransform().LocalPosition() + Vec3{0.7f, 0, 0});
        if (frame % 5 == 0) moved.localBounds = Bounds(moved.localBounds.center, moved.localBounds.Size() * 1.5f);
        // Turns the screen from landscape to portrait halfway, so the aspect changes without any
        // change to the camera component.
        if (frame == 300) e.SetScreenSize({900, 1600});
        e.Step();
        // Taken after the step, when camera and boxes stand where the camera phase saw them.
        // Planes from before the step would belong to the previous pose and report false
        // mismatches.
        const auto planes = cam.FrustumPlanes();
        for (Renderer* r : renderers)
            if (r->IsVisible() != Camera::TestPlanesAABB(planes, r->WorldBounds())) ++mismatches;
    }
    // Mismatches are counted and checked once at the end, since 600 frames of 300 boxes are 180000
    // comparisons and a broken cache could flood the output.
    EXPECT_EQ(mismatches, 0);
    int visible = 0;
    for (Renderer* r : renderers) visible += r->IsVisible() ? 1 : 0;
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, static_cast<int>(renderers.size())) << "some boxes must be out of view for the test to mean anything";
}

TEST(SkinnedMesh, BlendShapeWeightsAndBadIndices) {
    Engine e;
    auto& o = e.GetScenes().Create("pod");
    // The argument is the number of blend shapes, so indices 0 to 2 are valid and 3 is the first
    // one outside.
    auto& m = o.AddComponent<SkinnedMeshRenderer>(3);
    EXPECT_EQ(m.BlendShapeCount(), 3);
    m.SetBlendShapeWeight(2, 75);
    EXPECT_FLOAT_EQ(m.GetBlendShapeWeight(2), 75);
    EXPECT_FLOAT_EQ(m.GetBlendShapeWeight(0), 0);
    Console::StartCapture();
    m.SetBlendShapeWeight(3, 50);
    m.SetBlendShapeWeight(-1, 50);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Blend shape index 3 out of range"));
    Console::StopCapture();
    // Reading a bad index gives 0 and does not return the refused 50.
    EXPECT_FLOAT_EQ(m.GetBlendShapeWeight(3), 0);
    auto& copy = e.GetScenes().Instantiate(o);
    EXPECT_FLOAT_EQ(copy.GetComponent<SkinnedMeshRenderer>()->GetBlendShapeWeight(2), 75);
}

// The brain: a main camera, a player and a few virtual cameras.
class VirtualCameras : public ::testing::Test {
protected:
    // The members below are initialized from top to bottom and build on one another: the scenes
    // come from the engine, and camera and player from the scenes. Keep this order when adding to
    // them.
    Engine e;
    Scenes& s = e.GetScenes();
    Camera& main = MakeCamera(s, {0, 50, 0}, {});
    SceneObject& player = s.Create("Player");

    // The new camera is enabled as soon as it is added, so among equal priorities the one made
    // last takes precedence. Without following it has no target and its own transform decides the
    // view.
    VirtualCamera& Make(const char* name, int priority, bool following = true) {
        auto& o = s.Create(name);
        auto& vc = o.AddComponent<VirtualCamera>();
        vc.priority = priority;
        if (following) vc.follow = player;
        return vc;
    }
    Vec3 MainPosition() { return main.GetTransform().Position(); }
};

TEST_F(VirtualCameras, LiveIsHighestPriorityThenLatestEnabled) {
    VirtualCamera& followCam = Make("follow", 10);
    VirtualCamera& eventCam = Make("event", 10, false);
    eventCam.GetTransform().SetPosition({100, 5, 100});
    // Switched off right away so that the steps below can enable it later than the follow camera.
    // Otherwise it would win the tie from the start.
    eventCam.SetEnabled(false);
    VirtualCamera& high = Make("high", 20, false);
    high.GetTransform().SetPosition({-100, 5, 0});
    high.SetEnabled(false);
    std::vector<std::string> changes;
    // Either pointer may be null and is checked before its name is read. On the first change there
    // is no camera before, which gives "follow<-none".
    e.GetCameras().LiveChanged.Add([&](VirtualCamera* now, VirtualCamera* before) {
        changes.push_back(std::string(now ? now->Owner().name : "none") + "<-" + (before ? before->Owner().name : "none"));
    });

    struct Step {
        const char* action;
        VirtualCamera* live;
    };
    // Turns an action name into switches and then steps once, because the live camera is picked
    // during a step. "start" changes nothing and just lets the first choice happen.
    auto run = [&](const char* action) {
        std::string a = action;
        if (a == "start") {
        } else if (a == "enable event") eventCam.SetEnabled(true);
        else if (a == "enable high") high.SetEnabled(true);
        else if (a == "disable high") high.SetEnabled(false);
        else if (a == "disable event") eventCam.SetEnabled(false);
        else if (a == "re-enable follow") {
            // Off and on again between two steps refreshes the camera's place in the order of
            // enabling. The brain sees just the result, so no change to "none" is recorded.
            followCam.SetEnabled(false);
            followCam.SetEnabled(true);
        }
        e.Step();
    };
    const Step steps[] = {
        {"start", &followCam},
        {"enable event", &eventCam},    // same priority, enabled later
        {"enable high", &high},
        {"disable high", &eventCam},
        {"re-enable follow", &followCam},  // now the latest enabled of the two
        {"disable event", &followCam},
    };
    for (const auto& st : steps) {
        run(st.action);
        EXPECT_EQ(e.GetCameras().Live(), st.live) << st.action;
        ExpectNear(MainPosition(), st.live->GetTransform().Position(), 1e-4f, st.action);
        EXPECT_TRUE(st.live->IsLive()) << st.action;
    }
    // Six steps but five changes: disabling the event camera at the end does not matter, since the
    // follow camera was already live.
    EXPECT_EQ(changes, (std::vector<std::string>{"follow<-none", "event<-follow", "high<-event", "event<-high",
                                                 "follow<-event"}));
}

TEST_F(VirtualCameras, DampedFollowInScaledTime) {
    VirtualCamera& vc = Make("follow", 10);
    vc.followOffset = {0, 10, -10};
    vc.positionDamping = {1, 0, 1};
    e.Step();
    ExpectNear(MainPosition(), {0, 10, -10}, 1e-4f, "snaps on the first frame");

    // The camera's goal is now player plus offset, (10, 14, -10). After one frame x must lie
    // somewhere between 0 and 10, while the undamped y is already at 14.
    player.GetTransform().SetPosition({10, 4, 0});
    e.Step();
    Vec3 p = MainPosition();
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 14) << "no damping on y: at once";
    float previous = p.x;
    for (int i = 0; i < 30; ++i) {
        e.Step();
        float x = MainPosition().x;
        EXPECT_GE(x, previous) << "critically damped: no swinging back";
        EXPECT_LE(x, 10.0f + 1e-4f) << "never past the target";
        previous = x;
    }
    Time::SetTimeScale(0);
    e.RunFrames(10);
    EXPECT_FLOAT_EQ(MainPosition().x, previous) << "frozen at time scale 0";
    Time::SetTimeScale(1);
    // Ten seconds are ten times the damping value of 1, enough for the remaining distance to fall
    // below the tolerance of 0.001.
    e.AdvanceSeconds(10);
    EXPECT_NEAR(MainPosition().x, 10, 1e-3f);
    EXPECT_FLOAT_EQ(vc.XDamping(), 1);
}

TEST_F(VirtualCameras, WarpedTargetTakesTheCameraAlong) {
    for (bool warp : {false, true}) {
        player.GetTransform().SetPosition({});
        // Both rounds share the player, so the second camera gets priority 11 and the first is
        // disabled at the end of its round. That way the camera under test is the live one.
        VirtualCamera& vc = Make(warp ? "warped" : "plain", 10 + (warp ? 1 : 0));
        vc.followOffset = {0, 10, -10};
        vc.positionDamping = {1, 1, 1};
        // The camera first settles on the player at the origin, so any offset measured later comes
        // from the jump.
        e.RunFrames(2);
        Vec3 delta{200, 0, 50};
        player.GetTransform().SetPosition(player.GetTransform().Position() + delta);
        // Called after the target has moved and with the same distance, before the next step. The
        // camera can then shift its own state by that amount instead of damping across 200 units.
        if (warp) vc.OnTargetObjectWarped(player, delta);
        e.Step();
        Vec3 offset = MainPosition() - player.GetTransform().Position();
        if (warp) ExpectNear(offset, {0, 10, -10}, 1e-3f, "jumps with the target");
        else EXPECT_LT(offset.x, -10) << "without the warp it slides after the target";
        vc.SetEnabled(false);
    }
}

TEST_F(VirtualCameras, BlendBetweenCamerasWhenAsked) {
    // Sets a blend of one second. The first live camera still cuts, as there is no earlier view to
    // blend from.
    e.GetCameras().SetBlendSeconds(1);
    VirtualCamera& a = Make("a", 10, false);
    a.GetTransform().SetPosition({0, 10, 0});
    e.Step();
    ExpectNear(MainPosition(), {0, 10, 0}, 1e-4f, "the first live camera cuts");
    VirtualCamera& b = Make("b", 20, false);
    b.GetTransform().SetPosition({100, 10, 0});
    e.Step();
    EXPECT_TRUE(e.GetCameras().IsBlending());
    // After one frame of a one-second blend the camera has left 0 but must be well short of
    // halfway to 100. A cut would already read 100.
    float x = MainPosition().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 50);
    // Slightly more than the blend time, so the last frame is surely past its end and the position
    // must match exactly, not just nearly.
    e.AdvanceSeconds(1.1);
    EXPECT_FALSE(e.GetCameras().IsBlending());
    ExpectNear(MainPosition(), {100, 10, 0}, 1e-4f, "arrived");
}
