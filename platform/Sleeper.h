#pragma once
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

namespace platform {

// Blocking sleeps of worker code (watchdog ticks, scripted delays). Injectable so tests never wait.
class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void SleepMs(int64_t ms) = 0;
    // The calling worker will not sleep here again (a virtual clock stops waiting for it).
    virtual void Leave() {}
};

class SystemSleeper : public ISleeper {
public:
    void SleepMs(int64_t ms) override;
};

// Returns at once and remembers what it was asked for.
class InstantSleeper : public ISleeper {
public:
    void SleepMs(int64_t ms) override;
    std::vector<int64_t> Requests() const;
    int64_t TotalMs() const;

private:
    mutable std::mutex _mutex;
    std::vector<int64_t> _requests;
};

// Virtual time for tests whose workers sleep on several threads at once (a transfer and its
// watchdog): a sleep ends when the virtual clock reaches its wake time, and the clock jumps to
// the earliest wake time as soon as every worker that takes part is asleep. Made for a number of
// workers; each one that is done calls Leave. Nothing waits in real time, and the order of wake-ups
// follows virtual time alone, so runs repeat exactly.
class VirtualSleeper : public ISleeper {
public:
    explicit VirtualSleeper(int workers) : _workers(workers) {}
    void SleepMs(int64_t ms) override;
    void Leave() override;
    int64_t NowMs() const;

private:
    struct Sleep {
        int64_t wake;
        bool done = false;
    };
    void AdvanceLocked();

    mutable std::mutex _mutex;
    std::condition_variable _cv;
    int _workers;
    int64_t _now = 0;
    std::list<Sleep*> _sleeps;
};

}  // namespace platform
