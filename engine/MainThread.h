#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The one main-thread queue of the process: any thread posts, the engine pumps it once per frame
// right after the frame updates.
class MainThread {
public:
    static void BindToCurrentThread();
    static bool IsMain();
    static void Post(std::function<void()> fn);
    // Runs what was posted before the call; what those post runs at the next pump.
    static void Pump();
    static size_t Pending();
    static void Clear();
};

}  // namespace engine
