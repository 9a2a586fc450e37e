#pragma once
#include <memory>
#include <mutex>

namespace Strova::CrossPromo {

// The one live controller of a format that its static event handlers reach; held weakly, so an
// event after teardown finds none.
template <class T>
class LiveController {
public:
    std::shared_ptr<T> Get() const {
        std::lock_guard lock(_mutex);
        return _controller.lock();
    }
    void Set(std::weak_ptr<T> controller) {
        std::lock_guard lock(_mutex);
        _controller = std::move(controller);
    }
    // Clears it only when it is still this one.
    void Clear(const T* controller) {
        std::lock_guard lock(_mutex);
        if (auto live = _controller.lock(); !live || live.get() == controller) _controller.reset();
    }

private:
    mutable std::mutex _mutex;
    std::weak_ptr<T> _controller;
};

}  // namespace Strova::CrossPromo
