#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/content/GameScenes.h"
#include "game/world/World.h"
#include "tests/game/GameTestSupport.h"

namespace {

// The shipped game booted into its world.
class ShippedLayoutTest : public ::testing::Test {
protected:
    gametest::TestGame game;
    engine::Scenes& scenes = game.Engine().GetScenes();

    void SetUp() override {
        RegisterGameScenes(scenes);
        StartGame(scenes);
        ASSERT_TRUE(game.Engine().RunUntil([this] { return scenes.FindObjectOfType<World>() != nullptr; }, 600));
        game.Engine().RunFrames(40);
    }

    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        const float w = std::min(a.Max().x, b.Max().x) - std::max(a.min.x, b.min.x);
        const float h = std::min(a.Max().y, b.Max().y) - std::max(a.min.y, b.min.y);
        return w > 0.5f && h > 0.5f;
    }
    static std::string Path(const engine::SceneObject& o) {
        std::string path = o.name;
        for (const engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) path = t->Owner().name + "/" + path;
        return path;
    }
};

}  // namespace

// Every world label the shipped content makes, as its template stands (rows shown, seen from in
// front by a camera of its own): no two of its texts cover each other.
TEST_F(ShippedLayoutTest, NoTwoTextsOfAWorldLabelOverlap) {
    engine::SceneObject& eye = scenes.Create("Label camera");
    auto& camera = eye.AddComponent<engine::Camera>();
    int labels = 0;
    for (engine::SceneObject* o : scenes.ObjectsOf(scenes.TemplateStore())) {
        auto* canvas = o->GetComponent<engine::Canvas>();
        if (!canvas || canvas->IsScreenSpace() || !canvas->IsRootCanvas()) continue;
        ++labels;
        canvas->worldCamera = camera;
        eye.GetTransform().SetPosition(o->GetTransform().Position() - engine::Vec3{0, 0, 6});
        eye.GetTransform().SetRotation(engine::Quat::Identity());
        std::vector<const engine::Text*> texts;
        for (engine::Text* text : o->GetComponentsInChildren<engine::Text>(true)) {
            for (engine::Transform* t = &text->GetTransform(); t && t != &o->GetTransform(); t = t->Parent())
                t->Owner().SetActive(true);
            text->text = "00000";  // the widest a label's number gets before it reads as "k"
            if (const engine::Rect r = text->GetComponent<engine::RectTransform>()->ScreenRect(); r.size.x > 0 && r.size.y > 0)
                texts.push_back(text);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const engine::Rect a = texts[i]->GetComponent<engine::RectTransform>()->ScreenRect();
                const engine::Rect b = texts[j]->GetComponent<engine::RectTransform>()->ScreenRect();
                EXPECT_FALSE(Overlap(a, b)) << Path(texts[i]->Owner()) << " covers " << Path(texts[j]->Owner());
            }
    }
    // Shops, storages, helpers' bubbles, slots (lands and price) and the toys' rings at least.
    EXPECT_GE(labels, 5);
}

// The HUD's counters, settings button and resource list on the engine screens a window gives the
// game: 3413×1920 for 1280×720 and 1920×1080 windows, 1080×1920 for a 720×1280 one, and a taller phone.
TEST_F(ShippedLayoutTest, HudElementsNeverOverlapAndStayOnTheScreen) {
    engine::SceneObject* hud = scenes.FindByName("InGameUI");
    ASSERT_NE(hud, nullptr);
    for (engine::Vec2 screen : {engine::Vec2{3413, 1920}, engine::Vec2{1080, 1920}, engine::Vec2{1080, 2400}}) {
        game.Engine().SetScreenSize(screen);
        std::vector<const engine::SceneObject*> parts;
        for (const engine::Transform* child : hud->GetTransform().Children())
            if (child->Owner().ActiveSelf() && child->Owner().GetComponent<engine::RectTransform>())
                parts.push_back(&child->Owner());
        ASSERT_GE(parts.size(), 4u);
        const std::string at = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        for (size_t i = 0; i < parts.size(); ++i) {
            const engine::Rect a = parts[i]->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.Max().x <= screen.x && a.Max().y <= screen.y)
                << parts[i]->name << " leaves the screen at " << at;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(a, parts[j]->GetComponent<engine::RectTransform>()->ScreenRect()))
                    << parts[i]->name << " covers " << parts[j]->name << " at " << at;
        }
    }
}
