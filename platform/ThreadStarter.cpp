/*
 * Runs work on a detached thread, on the caller's thread or from a queue. Only the system starter
 * catches what the work throws; with the other two the exception reaches whoever called Start or
 * RunNext.
 */
#include "platform/ThreadStarter.h"

#include <pthread.h>

#include <thread>

#include "engine/Console.h"

namespace platform {

void SystemThreadStarter::Start(const std::string& name, std::function<void()> work) {
    std::thread t([name, work = std::move(work)] {
        // Linux limits thread names to 15 characters.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        // An exception leaving a thread's function would end the whole process through
        // std::terminate.
        try {
            work();
        } catch (const std::exception& e) {
            engine::Console::Error("Worker thread " + name + " failed: " + e.what());
        } catch (...) {
            engine::Console::Error("Worker thread " + name + " failed");
        }
    });
    // Nobody joins the thread, so the work must own or keep alive whatever it uses.
    t.detach();
}

void InlineThreadStarter::Start(const std::string& /*name*/, std::function<void()> work) { work(); }

void QueuedThreadStarter::Start(const std::string& /*name*/, std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(work));
}

bool QueuedThreadStarter::RunNext() {
    std::function<void()> work;
    {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) return false;
        work = std::move(_queue.front());
        _queue.pop_front();
    }
    // Run without the lock, because the work may call Start on this same starter, which would
    // deadlock on the mutex.
    work();
    return true;
}

void QueuedThreadStarter::RunAll() {
    // Work queued by the running work is run as well, so this returns only once the queue is found
    // empty.
    while (RunNext()) {
    }
}

size_t QueuedThreadStarter::Pending() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

}  // namespace platform
