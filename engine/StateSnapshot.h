#pragma once
#include <functional>
#include <string>

#include "engine/Json.h"

namespace engine {

class Engine;

// The state the program writes at exit (--state): the engine's own summary and one section per
// provider that registered (totals, inventory, tiles, storages, the player, ...). Main thread.
class StateSnapshot {
public:
    using Provider = std::function<Json()>;

    // A section under this name; registering the name again replaces the provider in place.
    static void Register(const std::string& section, Provider provider);
    static void Unregister(const std::string& section);
    static void Clear();

    // {"t": simulated seconds, "frames": n, "now": the wall clock, "scenes": [names], "objects": n,
    // then the sections in registration order}. A provider that throws gives {"error": why} instead of its section.
    static Json Collect(Engine& engine);
};

}  // namespace engine
