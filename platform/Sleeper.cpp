/*
 * Implements real, recorded and virtual sleeping. In VirtualSleeper, SleepMs and Leave both call
 * AdvanceLocked, since either can be the step after which no worker is left awake.
 */
#include "platform/Sleeper.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>

namespace platform {

void SystemSleeper::SleepMs(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void InstantSleeper::SleepMs(int64_t ms) {
    std::lock_guard lock(_mutex);
    _requests.push_back(ms);
}

std::vector<int64_t> InstantSleeper::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int64_t InstantSleeper::TotalMs() const {
    std::lock_guard lock(_mutex);
    return std::accumulate(_requests.begin(), _requests.end(), int64_t{0});
}

void VirtualSleeper::SleepMs(int64_t ms) {
    std::unique_lock lock(_mutex);
    Sleep sleep{_now + std::max<int64_t>(0, ms)};
    // The list points at this stack variable. That holds because the wait below ends only once
    // AdvanceLocked has set done and removed the pointer.
    _sleeps.push_back(&sleep);
    AdvanceLocked();
    _cv.wait(lock, [&] { return sleep.done; });
}

void VirtualSleeper::Leave() {
    std::lock_guard lock(_mutex);
    --_workers;
    AdvanceLocked();
}

int64_t VirtualSleeper::NowMs() const {
    std::lock_guard lock(_mutex);
    return _now;
}

void VirtualSleeper::AdvanceLocked() {
    // With 2 workers, one sleeper keeps the clock still; the second sleep, or a Leave by the other
    // worker, lets it move.
    if (_sleeps.empty() || static_cast<int>(_sleeps.size()) < _workers) return;
    int64_t next = _sleeps.front()->wake;
    for (Sleep* s : _sleeps) next = std::min(next, s->wake);
    // Sleeps until 100 and 250 move the clock to 100 and wake just the first; equal wake times end
    // together.
    _now = std::max(_now, next);
    _sleeps.remove_if([this](Sleep* s) {
        if (s->wake > _now) return false;
        s->done = true;
        return true;
    });
    _cv.notify_all();
}

}  // namespace platform
