#include "platform/Sleeper.h"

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

}  // namespace platform
