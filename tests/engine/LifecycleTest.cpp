#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Console.h"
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

// The update lists hold only running components; whoever starts running again takes its place
// in creation order, and runs in the pass under way when that place is still ahead.
TEST(Lifecycle, UpdatesRunInCreationOrderAsComponentsComeAndGo) {
    journal.clear();
    Engine e;
    struct Switch : Component {
        ENGINE_COMPONENT(Switch)
        std::function<void()> onFrame;
        void OnFrame() override {
            if (onFrame) onFrame();
        }
    };
    std::vector<Probe*> p;
    Switch* switcher = nullptr;
    for (const char* tag : {"a", "b", "c", "d", "e"}) {
        p.push_back(&e.GetScenes().Create(tag).AddComponent<Probe>(tag));
        if (p.size() == 2) switcher = &p[1]->Owner().AddComponent<Switch>();  // runs between b and c
    }
    Switch& sw = *switcher;
    e.Step();
    const auto frames = [] {
        std::vector<std::string> out;
        for (const auto& line : journal)
            if (line.size() > 6 && line.compare(line.size() - 6, 6, ".frame") == 0) out.push_back(line.substr(0, line.size() - 6));
        return out;
    };
    journal.clear();
    p[3]->SetEnabled(false);
    p[0]->Owner().SetActive(false);
    e.Step();
    EXPECT_EQ(frames(), (std::vector<std::string>{"b", "c", "e"}));

    // During the pass: a (behind) and d (ahead) come back, c (ahead) and b (behind, already run) leave.
    journal.clear();
    sw.onFrame = [&] {
        p[0]->Owner().SetActive(true);
        p[3]->SetEnabled(true);
        p[2]->SetEnabled(false);
        p[1]->SetEnabled(false);
        sw.onFrame = nullptr;
    };
    e.Step();
    EXPECT_EQ(frames(), (std::vector<std::string>{"b", "d", "e"}));
    journal.clear();
    p[1]->SetEnabled(true);
    p[2]->SetEnabled(true);
    e.Step();
    EXPECT_EQ(frames(), (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "back in their places";

    // Destroyed during the pass: stops at once; a component that does not implement a phase
    // leaves its list and the others keep their order.
    journal.clear();
    sw.onFrame = [&] {
        e.GetScenes().Destroy(*p[3]);
        sw.onFrame = nullptr;
    };
    e.Step();
    EXPECT_EQ(frames(), (std::vector<std::string>{"a", "b", "c", "e"}));
}

namespace {
// Throws from the callbacks named in `failing`.
struct Faulty : Component {
    ENGINE_COMPONENT(Faulty)
    std::string failing;
    explicit Faulty(std::string f = "") : failing(std::move(f)) {}
    void Fail(const char* callback) {
        if (failing.find(callback) != std::string::npos) throw std::runtime_error(std::string("no npc group in ") + callback);
    }
    void OnWake() override { Fail("OnWake"); }
    void OnStart() override { Fail("OnStart"); }
    void OnFrame() override { Fail("OnFrame"); }
    void OnAppPause(bool) override { Fail("OnAppPause"); }
    void OnAppQuit() override { Fail("OnAppQuit"); }
};
}  // namespace

// One broken object does not end the session: its failure is logged with the callback, the
// component and the object, and everything else runs on, the quit callbacks included.
TEST(Lifecycle, AnExceptionEscapingACallbackIsLoggedAndTheFrameGoesOn) {
    journal.clear();
    Engine e;
    Console::StartCapture();
    e.GetScenes().Create("helper").AddComponent<Faulty>("OnWake OnStart OnFrame OnAppPause OnAppQuit");
    e.GetScenes().Create("after").AddComponent<Probe>("after");
    e.RunFrames(2);
    e.SendAppPause(true);
    e.SendQuit();
    e.Step();
    Console::StopCapture();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after.frame"), 3);
    for (const char* callback : {"OnWake", "OnStart", "OnFrame", "OnAppPause", "OnAppQuit"})
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, std::string("Faulty.") + callback +
                                                              " on 'helper' failed: no npc group in " + callback))
            << callback;
    size_t frameErrors = 0;
    for (const LogEntry& entry : Console::Captured())
        if (entry.text.find("OnFrame") != std::string::npos) {
            ++frameErrors;
            EXPECT_EQ(entry.context, "helper");
        }
    EXPECT_EQ(frameErrors, 3u) << "every frame it fails again, and says so";
}
