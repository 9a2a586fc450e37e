/*
 * Keeps the start time of each running measurement in a map shared by all threads, and logs the
 * elapsed time when the key is ended, which also frees the key for reuse.
 */
#include "framework/core/utility/Performance.h"

#include <chrono>
#include <map>
#include <mutex>

#include "framework/core/logger/Log.h"

namespace Strova::Diagnostics {

namespace {
std::mutex mutex;
std::map<std::string, std::chrono::steady_clock::time_point> registeredExecutions;
}  // namespace

void Performance::StartExecution(const std::string& key) {
    std::unique_lock lock(mutex);
    if (registeredExecutions.count(key)) {
        // The mutex is released before logging, so slow log output does not hold up other
        // measurements.
        lock.unlock();
        Log::InfoFormat("The key {0} already is measured. ignoring", key);
        return;
    }
    registeredExecutions[key] = std::chrono::steady_clock::now();
}

void Performance::EndExecution(const std::string& key) {
    std::unique_lock lock(mutex);
    auto it = registeredExecutions.find(key);
    if (it == registeredExecutions.end()) {
        lock.unlock();
        Log::InfoFormat("The key {0} already not being currently measured. ignoring", key);
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - it->second).count();
    registeredExecutions.erase(it);
    lock.unlock();
    // Dividing by the length of one 60 FPS frame gives frames: 0.05 seconds is about 3.
    const float frames = static_cast<float>(seconds) / (1.0f / 60.0f);
    Log::InfoFormat("Execution of {0} ended. Measured time: {1}. Approx: {2} 60FPS frames", key, seconds, frames);
}

}  // namespace Strova::Diagnostics
