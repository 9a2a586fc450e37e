#pragma once
#include <cstdint>

namespace Strova::PriorityQueue {

// What a heap node carries about itself, so the heap needs no side tables.
template <class TPriority>
class GenericPriorityQueueNode {
public:
    TPriority Priority{};
    int32_t QueueIndex = 0;      // 1-based slot in the heap; 0 when not in a queue
    int64_t InsertionIndex = 0;  // enqueue order, breaks ties between equal priorities
};

}  // namespace Strova::PriorityQueue
