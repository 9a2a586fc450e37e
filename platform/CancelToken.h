#pragma once
#include <atomic>

namespace platform {

// Shared between the code that may cancel an operation and the worker that polls it.
class CancelToken {
public:
    void Cancel() { _cancelled.store(true); }
    bool IsCancelled() const { return _cancelled.load(); }

private:
    std::atomic<bool> _cancelled{false};
};

}  // namespace platform
