#pragma once
#include "framework/crosspromo/PriorityQueue/IPriorityQueue.h"

namespace Strova::PriorityQueue {

// A queue with a fixed node capacity that the caller grows explicitly.
template <class TItem, class TPriority>
class IFixedSizePriorityQueue : public IPriorityQueue<TItem, TPriority> {
public:
    virtual void Resize(int maxNodes) = 0;
    virtual int MaxSize() const = 0;
    virtual void ResetNode(const TItem& node) = 0;
};

}  // namespace Strova::PriorityQueue
