/*
 * Counts running work under one mutex and wakes the waiters when the count is back at zero.
 */
#include "engine/WorkInFlight.h"

#include <condition_variable>
#include <mutex>

namespace engine {
namespace {
struct State {
    std::mutex mutex;
    std::condition_variable idle;
    size_t count = 0;
};
// Built on first use, so static constructors elsewhere can already call Begin.
State& S() {
    static State s;
    return s;
}
}  // namespace

void WorkInFlight::Begin() {
    std::lock_guard lock(S().mutex);
    ++S().count;
}

void WorkInFlight::End() {
    std::lock_guard lock(S().mutex);
    // A surplus End must not wrap the unsigned count, or WaitUntilIdle would keep blocking.
    if (S().count > 0) --S().count;
    if (S().count == 0) S().idle.notify_all();
}

size_t WorkInFlight::Count() {
    std::lock_guard lock(S().mutex);
    return S().count;
}

void WorkInFlight::WaitUntilIdle() {
    std::unique_lock lock(S().mutex);
    S().idle.wait(lock, [] { return S().count == 0; });
}

void WorkInFlight::Token::End() {
    // The destructor calls this too; the flag keeps one Begin from being ended twice.
    if (_ended) return;
    _ended = true;
    WorkInFlight::End();
}

}  // namespace engine
