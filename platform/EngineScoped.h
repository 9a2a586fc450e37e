#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Engine.h"

namespace platform {

// A service instance that belongs to the current engine: made on first use and destroyed with
// that engine, so every engine (every test) starts from a fresh one and nothing leaks from an
// earlier run. The engine keeps the instance alive through a do-nothing quit handler; the slot
// here only remembers it weakly. Instances die after the engine's subsystems, so their
// destructors must not use the engine. Safe from any thread.
template <class T>
class EngineScoped {
public:
    explicit EngineScoped(std::function<std::shared_ptr<T>()> make) : _make(std::move(make)) {}

    // The current engine's instance; null when no engine runs.
    std::shared_ptr<T> Get() {
        if (!engine::Engine::HasCurrent()) return nullptr;
        engine::Engine& e = engine::Engine::Current();
        std::lock_guard lock(_mutex);
        Prune();
        for (auto& s : _slots)
            if (s.engine == e.Serial())
                if (auto v = s.value.lock()) return v;
        auto v = _make();
        Attach(e, v);
        return v;
    }

    // Replaces the current engine's instance (injection in tests and by the program).
    void Set(std::shared_ptr<T> value) {
        if (!engine::Engine::HasCurrent()) return;
        engine::Engine& e = engine::Engine::Current();
        std::lock_guard lock(_mutex);
        Prune();
        std::erase_if(_slots, [&](const Slot& s) { return s.engine == e.Serial(); });
        if (value) Attach(e, value);
    }

private:
    // By the engine's serial: a later engine may take a gone one's address, and a value still
    // held elsewhere (a test's injected client) keeps its slot alive.
    struct Slot {
        uint64_t engine;
        std::weak_ptr<T> value;
    };
    void Attach(engine::Engine& e, const std::shared_ptr<T>& v) {
        e.AppQuitting.Add([keep = v] {});
        _slots.push_back({e.Serial(), v});
    }
    // An engine's instances die with its handler list, so an expired slot means a gone engine.
    void Prune() {
        std::erase_if(_slots, [](const Slot& s) { return s.value.expired(); });
    }

    std::function<std::shared_ptr<T>()> _make;
    std::mutex _mutex;
    std::vector<Slot> _slots;
};

}  // namespace platform
