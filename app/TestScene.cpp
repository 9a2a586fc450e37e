/*
 * Builds a small scene in code and registers its builder under TestSceneName; no object is made
 * until that scene is built. Input reaches the scene's button and joystick as it would in the
 * game, and the results leave it as events in the EventLog. The button reports its own clicks,
 * while a probe component polls keys, joystick and touch each frame and passes on pause, focus and
 * quit. The event names and their fields are what tests match, so renaming one breaks them.
 */
#include "app/TestScene.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "engine/WallClock.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Reports what the end-to-end tests look for: app pause, focus and quit with the wall clock it
// saw, keys going down and up, the joystick direction when it changes, and touch 0 beginning and
// ending.
class TestProbe : public engine::Component {
public:
    ENGINE_COMPONENT(TestProbe)

private:
    // Reads the engine's wall clock at the moment of the event, so a jump made by the sleep
    // command shows as a gap between two events.
    static std::string Now() { return engine::FormatIso8601(engine::Engine::Current().GetWallClock().NowUtc()); }

    void OnAppPause(bool paused) override { engine::EventLog::Emit("TestAppPause", {{"paused", paused}, {"now", Now()}}); }
    void OnAppFocus(bool focused) override { engine::EventLog::Emit("TestAppFocus", {{"focused", focused}}); }
    void OnAppQuit() override { engine::EventLog::Emit("TestAppQuit", {{"now", Now()}}); }

    void OnFrame() override {
        // Starts at 1, so the key with the value 0 is never reported.
        for (size_t k = 1; k < engine::KeyCount; ++k) {
            auto key = static_cast<engine::Key>(k);
            // Two separate tests, not an else: a key that goes down and up within one frame gives
            // both events, down first.
            if (engine::Input::GetKeyDown(key)) engine::EventLog::Emit("TestKeyDown", {{"key", engine::KeyName(key)}});
            if (engine::Input::GetKeyUp(key)) engine::EventLog::Emit("TestKeyUp", {{"key", engine::KeyName(key)}});
        }
        // Without a joystick the direction counts as zero, so losing one that was being steered is
        // reported as a move back to zero.
        Vec2 direction = engine::Joystick::Active() ? engine::Joystick::Active()->Direction() : Vec2{};
        // Reports changes only: (1, 0) held for 60 frames gives one TestMove, and letting go gives
        // a second.
        if (!(direction == _direction)) {
            _direction = direction;
            engine::EventLog::Emit("TestMove", {{"x", direction.x}, {"y", direction.y}});
        }
        // Index 0 may be asked for only while there is a touch. Phases between the beginning and
        // the end are left out.
        if (engine::Input::TouchCount() > 0) {
            engine::Touch t = engine::Input::GetTouch(0);
            if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Ended) {
                engine::EventLog::Emit("TestTouch", {{"phase", t.phase == engine::TouchPhase::Began ? "began" : "ended"},
                                                     {"x", t.position.x},
                                                     {"y", t.position.y}});
            }
        }
    }

    // The direction last reported, which OnFrame compares with the current one.
    Vec2 _direction;
};

// The name serves as the material id too, so renaming a box changes its material. The size goes
// into the bounds and not into the transform's scale. Ground, 0.2 high around y -0.1, has its top
// at 0, where the cube, 2 high around y 1, stands.
engine::SceneObject& Box(engine::Scenes& scenes, const char* name, Vec3 position, Vec3 size, engine::Color color) {
    engine::SceneObject& o = scenes.Create(name);
    o.GetTransform().SetPosition(position);
    auto& r = o.AddComponent<engine::Renderer>();
    r.meshId = "Cube";
    r.materialId = name;
    r.color = color;
    r.localBounds = engine::Bounds(Vec3{}, size);
    return o;
}

// The component takes size before position, the reverse of this function's parameters; both are
// Vec2, so a swap would compile. Callers reach the new object through Owner().
engine::RectTransform& Element(engine::Scenes& scenes, const char* name, engine::SceneObject& parent, Vec2 anchor,
                               Vec2 position, Vec2 size) {
    engine::SceneObject& o = scenes.Create(name, &parent);
    auto& rt = o.AddComponent<engine::RectTransform>(size, position);
    rt.anchor = anchor;
    return rt;
}

void BuildTestScene(engine::Scene&) {
    auto& scenes = engine::Scenes::Current();

    engine::SceneObject& camera = scenes.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.GetTransform().SetPosition({0, 4, -7});
    // Comes after SetPosition, because the direction to the target depends on where the camera
    // stands.
    camera.GetTransform().LookAt({0, 0.5f, 0});
    camera.AddComponent<engine::Camera>().backgroundColor = {0.55f, 0.72f, 0.86f, 1};

    Box(scenes, "Ground", {0, -0.1f, 0}, {8, 0.2f, 8}, {0.56f, 0.80f, 0.50f, 1});
    Box(scenes, "Cube", {0, 1, 0}, {2, 2, 2}, {0.96f, 0.55f, 0.45f, 1});

    engine::SceneObject& canvas = scenes.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UiRaycaster>();

    // With y counted upwards, anchor 1 with offset -60 and the button's anchor 0 with offset 140
    // both lead inwards from their edges.
    engine::RectTransform& title = Element(scenes, "Title", canvas, {0.5f, 1}, {0, -60}, {900, 80});
    auto& titleText = title.Owner().AddComponent<engine::Text>("popit test scene");
    titleText.fontSize = 44;
    titleText.color = {0.13f, 0.2f, 0.3f, 1};

    engine::RectTransform& button = Element(scenes, "Button", canvas, {0.5f, 0}, {0, 140}, {360, 110});
    button.Owner().AddComponent<engine::Image>().color = {0.26f, 0.52f, 0.96f, 1};
    auto& sound = button.Owner().AddComponent<engine::AudioSource>();
    // The handler holds a reference to the audio source, so the source has to stay in place as
    // long as the button can be clicked; both belong to the same object. The event goes out before
    // the sound is played.
    button.Owner().AddComponent<engine::Button>(TestButtonId).OnClick += [&sound] {
        engine::EventLog::Emit("TestButtonClicked", {{"button", TestButtonId}});
        sound.PlayOneShot({"pop", 0.12});
    };
    // A child of the button with the same size and centre, so the text moves with it and covers it
    // exactly.
    engine::RectTransform& label = Element(scenes, "Label", button.Owner(), {0.5f, 0.5f}, {}, {360, 110});
    auto& labelText = label.Owner().AddComponent<engine::Text>("Pop!");
    labelText.color = {1, 1, 1, 1};
    labelText.fontSize = 48;

    engine::RectTransform& stick = Element(scenes, "Joystick", canvas, {0, 0}, {200, 200}, {240, 240});
    stick.Owner().AddComponent<engine::Image>().color = {1, 1, 1, 0.35f};
    // The script's move command and the probe both find a joystick through Joystick::Active();
    // with none in the scene, move would only warn.
    stick.Owner().AddComponent<engine::Joystick>();

    scenes.Create("Probe").AddComponent<TestProbe>();
}

}  // namespace

void RegisterTestScene(engine::Scenes& scenes) { scenes.Register(TestSceneName, BuildTestScene); }
