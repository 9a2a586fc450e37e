#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {
std::vector<std::string> journal;

struct Probe : Component {
    ENGINE_COMPONENT(Probe)
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void OnWake() override { journal.push_back(tag + ".wake"); }
    void OnEnable() override { journal.push_back(tag + ".enable"); }
    void OnStart() override { journal.push_back(tag + ".start"); }
    void OnFrame() override { journal.push_back(tag + ".frame"); }
    void OnDisable() override { journal.push_back(tag + ".disable"); }
    void OnDestroy() override { journal.push_back(tag + ".destroy"); }
};
}  // namespace

TEST(Lifecycle, WakeEnableStartFrameThenDeferredDestroy) {
    journal.clear();
    Engine e;
    auto& o = e.GetScenes().Create("a");
    o.AddComponent<Probe>("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.wake", "a.enable"}));
    e.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.wake", "a.enable", "a.start", "a.frame"}));
    journal.clear();
    Ref<SceneObject> ref(o);
    e.GetScenes().Destroy(o);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    e.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.frame", "a.disable", "a.destroy"}));
    EXPECT_FALSE(ref);
}
