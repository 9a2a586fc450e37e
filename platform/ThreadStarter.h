#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

// Starts work on a worker thread. Injectable so tests run the work inline or when they choose.
class IThreadStarter {
public:
    virtual ~IThreadStarter() = default;
    virtual void Start(const std::string& name, std::function<void()> work) = 0;
};

// A new detached, named system thread per call.
class SystemThreadStarter : public IThreadStarter {
public:
    void Start(const std::string& name, std::function<void()> work) override;
};

// Runs the work at once on the calling thread.
class InlineThreadStarter : public IThreadStarter {
public:
    void Start(const std::string& name, std::function<void()> work) override;
};

// Keeps the work until the test runs it (on the test's thread).
class QueuedThreadStarter : public IThreadStarter {
public:
    void Start(const std::string& name, std::function<void()> work) override;
    // Runs the oldest queued work; false when there was none.
    bool RunNext();
    void RunAll();
    size_t Pending() const;

private:
    mutable std::mutex _mutex;
    std::deque<std::function<void()>> _queue;
};

}  // namespace platform
