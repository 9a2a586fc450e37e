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
#include "game/ui/OptionSystem.h"

namespace {

using engine::Color;
using engine::Vec2;

engine::SceneObject& Element(engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    engine::SceneObject& o = engine::Scenes::Current().Create(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>(size, position);
    rect.anchor = anchor;
    return o;
}

engine::Image& AddImage(engine::SceneObject& o, const char* sprite, Color color) {
    auto& image = o.AddComponent<engine::Image>();
    image.spriteId = sprite;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

engine::Text& AddText(engine::SceneObject& o, const char* text, float size, Color color) {
    auto& label = o.AddComponent<engine::Text>(text);
    label.fontSize = size;
    label.color = color;
    return label;
}

// The loading screen: a full-screen canvas above everything, with the logo, "Loading…", the bar
// and a failure notice that stays hidden until a task fails.
LoadingManager& BuildLoadingScreen(engine::Scenes& scenes) {
    Vec2 screen = engine::Engine::Current().ScreenSize();
    engine::SceneObject& canvasObject = scenes.Create("LoadingCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 1000;

    AddImage(Element(canvasObject, "Background", {0.5f, 0.5f}, {}, screen), "Sprites/Loading/Background",
             {0.55f, 0.80f, 0.98f, 1});
    AddImage(Element(canvasObject, "Logo", {0.5f, 0.62f}, {}, {screen.x * 0.7f, screen.x * 0.35f}),
             "Sprites/Loading/Logo", {1, 1, 1, 1});
    AddText(Element(canvasObject, "LoadingText", {0.5f, 0.22f}, {}, {screen.x * 0.8f, 80}), "Loading…", 48,
            {1, 1, 1, 1});

    Vec2 barSize{screen.x * 0.7f, 44};
    engine::SceneObject& bar = Element(canvasObject, "LoadingBar", {0.5f, 0.15f}, {}, barSize);
    AddImage(bar, "Sprites/Loading/BarBackground", {0.16f, 0.25f, 0.42f, 0.6f});
    auto& fill = AddImage(Element(bar, "Fill", {0.5f, 0.5f}, {}, barSize), "Sprites/Loading/BarFill",
                          {1.0f, 0.82f, 0.25f, 1});
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.SetFillAmount(0);

    engine::SceneObject& failure = Element(canvasObject, "FailureText", {0.5f, 0.38f}, {}, {screen.x * 0.9f, 360});
    auto& failureText = AddText(failure, "", 40, {0.7f, 0.05f, 0.05f, 1});
    failure.SetActive(false);

    engine::SceneObject& managerObject = scenes.Create("LoadingManager");
    auto& manager = managerObject.AddComponent<LoadingManager>();
    manager.loadingUICanvas = canvasObject;
    manager.loadingBarImage = fill;
    manager.failureText = failureText;
    return manager;
}

}  // namespace

void BuildBootScene(engine::Scene&) {
    engine::Scenes& scenes = engine::Scenes::Current();
    LoadingManager& loading = BuildLoadingScreen(scenes);

    auto& worldScenes = scenes.Create("WorldSceneManager").AddComponent<WorldSceneManager>();
    worldScenes.loadingManager = loading;

    auto& loader = scenes.Create("SystemLoader").AddComponent<SystemLoader>();
    loader.loadingManager = loading;
    loader.worldSceneManager = worldScenes;
    loader.optionSystem = OptionSystem::Asset();
}
