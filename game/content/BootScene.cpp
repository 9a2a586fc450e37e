/*
 * Lays out the boot scene in code: the loading screen first, then the world scene manager, the
 * saver and the system loader. The order follows the references, since the world scene manager
 * needs the loading manager and the system loader needs both. Positions, sizes, colours and texts
 * come from the boot values, with defaults beside each read. Nothing here starts the loading; the
 * function only creates the objects and connects them.
 */
#include "game/content/BootScene.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/boot/LoadingManager.h"
#include "game/boot/SystemLoader.h"
#include "game/boot/WorldSceneManager.h"
#include "game/content/SceneValues.h"
#include "game/data/GameSaver.h"
#include "game/ui/OptionSystem.h"

namespace {

using engine::Vec2;

constexpr const char* ValuesPath = "Scene/boot";

// An element of the loading canvas placed by its values: anchor, and a width as a share of the
// screen width with a height in pixels (or as a share of the width, for the logo).
engine::SceneObject& Element(engine::SceneObject& parent, const char* name, const SceneValues& v, Vec2 size) {
    engine::SceneObject& o = engine::Scenes::Current().Create(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>(size);
    // The values hold anchors as three numbers, of which only x and y are used; the default is the
    // middle of the parent.
    engine::Vec3 anchor = v.Vector("anchor", {0.5f, 0.5f, 0});
    rect.anchor = {anchor.x, anchor.y};
    return o;
}

engine::Image& AddImage(engine::SceneObject& o, std::string sprite, engine::Color colour) {
    auto& image = o.AddComponent<engine::Image>();
    image.spriteId = std::move(sprite);
    image.color = colour;
    // The images on this screen are decoration, so they do not take part in pointer hits.
    image.raycastTarget = false;
    return image;
}

engine::Text& AddText(engine::SceneObject& o, std::string text, const SceneValues& v) {
    auto& label = o.AddComponent<engine::Text>(std::move(text));
    label.fontSize = v.Float("fontSize", 40);
    label.color = v.Colour("colour", {1, 1, 1, 1});
    return label;
}

// The loading screen: a full-screen canvas above everything, with the logo, "Loading…", the bar
// and a failure notice that stays hidden until a task fails.
LoadingManager& BuildLoadingScreen(engine::Scenes& scenes, const SceneValues& values) {
    // Read once, while the scene is built; the sizes below are fixed from it and are not worked
    // out again here if the screen changes.
    Vec2 screen = engine::Engine::Current().ScreenSize();
    engine::SceneObject& canvasObject = scenes.Create("LoadingCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = values.Section("loadingCanvas").Int("sortingOrder", 1000);

    SceneValues background = values.Section("background");
    AddImage(Element(canvasObject, "Background", background, screen), background.Text("sprite", "Sprites/Loading/Background"),
             background.Colour("colour", {0.55f, 0.80f, 0.98f, 1}));

    SceneValues logo = values.Section("logo");
    // Both sides are shares of the width, so the logo keeps its proportions on any screen: at 1080
    // wide it measures 756 by 378.
    Vec2 logoSize{screen.x * logo.Float("widthShare", 0.7f), screen.x * logo.Float("heightShare", 0.35f)};
    AddImage(Element(canvasObject, "Logo", logo, logoSize), logo.Text("sprite", "Sprites/Loading/Logo"),
             logo.Colour("colour", {1, 1, 1, 1}));

    SceneValues text = values.Section("loadingText");
    Vec2 textSize{screen.x * text.Float("widthShare", 0.8f), text.Float("height", 80)};
    AddText(Element(canvasObject, "LoadingText", text, textSize), text.Text("text", "Loading…"), text);

    SceneValues barValues = values.Section("bar");
    Vec2 barSize{screen.x * barValues.Float("widthShare", 0.7f), barValues.Float("height", 44)};
    engine::SceneObject& bar = Element(canvasObject, "LoadingBar", barValues, barSize);
    AddImage(bar, barValues.Text("sprite", "Sprites/Loading/BarBackground"),
             barValues.Colour("colour", {0.16f, 0.25f, 0.42f, 0.6f}));
    engine::SceneObject& fillObject = scenes.Create("Fill", &bar);
    // The fill has the full size of the bar; progress shows through the fill amount and not
    // through the width of the rectangle.
    fillObject.AddComponent<engine::RectTransform>(barSize);
    auto& fill = AddImage(fillObject, barValues.Text("fillSprite", "Sprites/Loading/BarFill"),
                          barValues.Colour("fillColour", {1.0f, 0.82f, 0.25f, 1}));
    // The fill amount works on an image of the Filled type, so type and direction are set first,
    // and the bar then starts empty at 0.
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.SetFillAmount(0);

    SceneValues failureValues = values.Section("failure");
    Vec2 failureSize{screen.x * failureValues.Float("widthShare", 0.9f), failureValues.Float("height", 360)};
    engine::SceneObject& failure = Element(canvasObject, "FailureText", failureValues, failureSize);
    auto& failureText = AddText(failure, "", failureValues);
    // Hidden with an empty text; the manager is given the text component below so that it can fill
    // it in.
    failure.SetActive(false);

    // The manager sits on an object of its own, not under the canvas, so switching the canvas off
    // leaves the manager active.
    engine::SceneObject& managerObject = scenes.Create("LoadingManager");
    auto& manager = managerObject.AddComponent<LoadingManager>();
    manager.loadingUICanvas = canvasObject;
    manager.loadingBarImage = fill;
    manager.failureText = failureText;
    return manager;
}

}  // namespace

// The scene argument is not used: objects are created through the current Scenes.
void BuildBootScene(engine::Scene&) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const SceneValues values = SceneValues::Load(ValuesPath);
    LoadingManager& loading = BuildLoadingScreen(scenes, values);

    auto& worldScenes = scenes.Create("WorldSceneManager").AddComponent<WorldSceneManager>();
    worldScenes.loadingManager = loading;

    // The one writer of the saved game, for the whole session (the boot scene stays loaded).
    scenes.Create("GameSaver").AddComponent<GameSaver>().autosaveSeconds =
        values.Section("gameSaver").Float("autosaveSeconds", 30);

    // Made last, because it refers to the loading manager and the world scene manager created
    // above.
    auto& loader = scenes.Create("SystemLoader").AddComponent<SystemLoader>();
    loader.loadingManager = loading;
    loader.worldSceneManager = worldScenes;
    loader.optionSystem = OptionSystem::Asset();
}
