#pragma once

namespace Strova::PriorityQueue {

// The operations every priority queue of the framework offers, by item.
template <class TItem, class TPriority>
class IPriorityQueue {
public:
    virtual ~IPriorityQueue() = default;
    virtual void Enqueue(const TItem& item, TPriority priority) = 0;
    virtual TItem Dequeue() = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const TItem& item) const = 0;
    virtual void Remove(const TItem& item) = 0;
    virtual void UpdatePriority(const TItem& item, TPriority priority) = 0;
    virtual TItem First() const = 0;
    virtual int Count() const = 0;
};

}  // namespace Strova::PriorityQueue
