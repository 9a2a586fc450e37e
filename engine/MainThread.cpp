#include "engine/MainThread.h"

#include <atomic>

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
    std::atomic<std::thread::id> main{std::this_thread::get_id()};
};
// Never destroyed: a worker thread that finishes after the program's statics are gone (an HTTP
// answer arriving at exit) still posts into a live queue, which nothing pumps any more.
Queue& Q() {
    static Queue* q = new Queue;
    return *q;
}
}  // namespace

void MainThread::BindToCurrentThread() { Q().main = std::this_thread::get_id(); }
bool MainThread::IsMain() { return Q().main.load() == std::this_thread::get_id(); }

void MainThread::Post(std::function<void()> fn) {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(fn));
}

void MainThread::Pump() {
    std::vector<std::function<void()>> batch;
    {
        auto& q = Q();
        std::lock_guard lock(q.mutex);
        batch.swap(q.items);
    }
    for (auto& fn : batch) fn();
}

size_t MainThread::Pending() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

void MainThread::Clear() {
    std::vector<std::function<void()>> dropped;
    {
        auto& q = Q();
        std::lock_guard lock(q.mutex);
        dropped.swap(q.items);
    }
    // Destroyed outside the lock: a dropped continuation may own a coroutine frame.
}

}  // namespace engine
