/*
 * Keeps one queue of idle objects per type, all in a single map keyed by type. Get takes from the
 * front and Recycle appends to the back, and ownership moves with the unique_ptr, so the pool owns
 * an object only while it is idle. Nothing is reset on the way: a reused object comes back in the
 * state it was recycled in.
 */
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace Orvane::TL {

// Idle instances of plain (non-component) objects by type, reused instead of allocated again.
// Main thread.
class ObjectPoolNonMB {
public:
    template <class T>
    using Generator = std::function<std::unique_ptr<T>()>;

    // The front idle instance; when there is none, what the generator makes.
    template <class T>
    static std::unique_ptr<T> Get(const Generator<T>& generator) {
        auto& queue = QueueOf<T>().items;
        if (queue.empty()) queue.push_back(generator());
        std::unique_ptr<T> front = std::move(queue.front());
        queue.pop_front();
        return front;
    }
    template <class T>
    static std::unique_ptr<T> Get() {
        return Get<T>([] { return std::make_unique<T>(); });
    }

    template <class T>
    static void Recycle(std::unique_ptr<T> instance) {
        // A null is dropped here, as a queued one would later be handed out by Get.
        if (instance) QueueOf<T>().items.push_back(std::move(instance));
    }

    template <class T>
    static size_t IdleCount() {
        auto it = Queues().find(std::type_index(typeid(T)));
        return it == Queues().end() ? 0 : static_cast<Queue<T>*>(it->second.get())->items.size();
    }

    static void Clear() { Queues().clear(); }

private:
    struct QueueBase {
        // Clear destroys the queues through this base, so the virtual destructor is what frees
        // their items.
        virtual ~QueueBase() = default;
    };
    template <class T>
    struct Queue : QueueBase {
        std::deque<std::unique_ptr<T>> items;
    };

    static std::map<std::type_index, std::unique_ptr<QueueBase>>& Queues() {
        static std::map<std::type_index, std::unique_ptr<QueueBase>> queues;
        return queues;
    }
    template <class T>
    static Queue<T>& QueueOf() {
        auto& queues = Queues();
        auto it = queues.find(std::type_index(typeid(T)));
        if (it == queues.end()) it = queues.emplace(std::type_index(typeid(T)), std::make_unique<Queue<T>>()).first;
        // The cast holds because a queue is only ever added here, under the type it was built for.
        return *static_cast<Queue<T>*>(it->second.get());
    }
};

}  // namespace Orvane::TL
