#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

// Blocking sleeps of worker code (watchdog ticks, scripted delays). Injectable so tests never wait.
class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void SleepMs(int64_t ms) = 0;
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

}  // namespace platform
