/*
 * Builds one JSON object from the engine's clocks and scenes plus whatever named callbacks have
 * been registered. Register and Unregister edit one process-wide list, which Collect walks after
 * writing its own summary keys. The list has no lock, so all calls belong on one thread.
 */
#include "engine/StateSnapshot.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/WallClock.h"

namespace engine {
namespace {
// A function-local static is built on first use, so registering during another file's static
// initialization works.
std::vector<std::pair<std::string, StateSnapshot::Provider>>& Providers() {
    static std::vector<std::pair<std::string, StateSnapshot::Provider>> providers;
    return providers;
}
}  // namespace

void StateSnapshot::Register(const std::string& section, Provider provider) {
    for (auto& [name, p] : Providers()) {
        if (name == section) {
            p = std::move(provider);
            return;
        }
    }
    Providers().emplace_back(section, std::move(provider));
}

void StateSnapshot::Unregister(const std::string& section) {
    auto& providers = Providers();
    std::erase_if(providers, [&](const auto& entry) { return entry.first == section; });
}

void StateSnapshot::Clear() { Providers().clear(); }

Json StateSnapshot::Collect(Engine& engine) {
    Json state = Json::object();
    // Rounded to milliseconds: 12.34567 becomes 12346 after scaling, then 12.346.
    state["t"] = std::round(engine.GetClock().UnscaledTime() * 1000.0) / 1000.0;
    state["frames"] = engine.GetClock().FrameCount();
    state["now"] = FormatIso8601(engine.GetWallClock().NowLocal());
    Json scenes = Json::array();
    size_t objects = 0;
    for (Scene* scene : engine.GetScenes().AllScenes()) {
        scenes.push_back(scene->Name());
        objects += engine.GetScenes().ObjectsOf(*scene).size();
    }
    state["scenes"] = std::move(scenes);
    state["objects"] = objects;
    // A copy: a provider may register or unregister others.
    auto providers = Providers();
    // A provider unregistered during this loop still runs; one registered during it waits for the
    // next Collect.
    for (auto& [name, provider] : providers) {
        try {
            state[name] = provider();
        } catch (const std::exception& e) {
            Console::Error("State section '" + name + "' failed: " + e.what());
            state[name] = Json{{"error", e.what()}};
        }
    }
    return state;
}

}  // namespace engine
