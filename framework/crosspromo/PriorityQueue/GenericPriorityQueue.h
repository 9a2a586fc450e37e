/*
 * Keeps raw node pointers in a heap array whose slot 1 is the next to leave. Each operation first
 * checks the node through Contains, changes the array, then restores order with CascadeUp or
 * CascadeDown, which both rank nodes by Before. The array and each queued node's QueueIndex must
 * agree at every step, since lookup goes straight to that slot without searching. The queue
 * neither allocates nor frees nodes, so the caller must keep a node alive while it is enqueued.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/core/ExceptionTypes.h"
#include "framework/crosspromo/PriorityQueue/GenericPriorityQueueNode.h"
#include "framework/crosspromo/PriorityQueue/IFixedSizePriorityQueue.h"

namespace Strova::PriorityQueue {

// A binary min-heap of caller-owned nodes that carry their own priority and heap slot. Equal
// priorities leave in the order they were enqueued. Not synchronised: SimplePriorityQueue adds
// the lock. Misuse (a full queue, a node that is not in it) throws instead of corrupting the heap.
template <class TItem, class TPriority>
class GenericPriorityQueue : public IFixedSizePriorityQueue<TItem*, TPriority> {
    static_assert(std::is_base_of_v<GenericPriorityQueueNode<TPriority>, TItem>,
                  "queue items must derive from GenericPriorityQueueNode");

public:
    // Negative when the first priority comes first, zero when equal.
    using Comparison = std::function<int(const TPriority&, const TPriority&)>;

    // Needs just "<" from the priority type. Values that "<" cannot order, such as a float NaN
    // against a number, come out as equal and fall to enqueue order.
    static int DefaultComparison(const TPriority& a, const TPriority& b) {
        if (a < b) return -1;
        if (b < a) return 1;
        return 0;
    }

    explicit GenericPriorityQueue(int maxNodes) : GenericPriorityQueue(maxNodes, Comparison()) {}
    // An empty comparer orders by the priority type's own "<".
    GenericPriorityQueue(int maxNodes, Comparison comparer) : _comparer(std::move(comparer)) {
        if (maxNodes <= 0) throw InvalidOperationException("New queue size cannot be smaller than 1");
        // One slot more than the capacity, because slot 0 stays empty: a capacity of 10 makes 11
        // slots, and MaxSize subtracts the extra one again.
        _nodes.assign(static_cast<size_t>(maxNodes) + 1, nullptr);
    }

    int Count() const override { return _numNodes; }
    int MaxSize() const override { return static_cast<int>(_nodes.size()) - 1; }

    // The nodes themselves are not touched and keep their old QueueIndex; Contains still answers
    // false for them because their slots no longer hold them.
    void Clear() override {
        std::fill(_nodes.begin() + 1, _nodes.begin() + 1 + _numNodes, nullptr);
        _numNodes = 0;
    }

    bool Contains(TItem* const& node) const override {
        if (!node) throw ArgumentException("node cannot be null");
        // The index alone proves nothing, as it may be left over from Clear or belong to another
        // queue. The range tests keep the array access in bounds, and the pointer comparison
        // confirms that this very node sits there.
        return node->QueueIndex > 0 && node->QueueIndex <= _numNodes && _nodes[node->QueueIndex] == node;
    }

    void Enqueue(TItem* const& node, TPriority priority) override {
        if (!node) throw ArgumentException("node cannot be null");
        if (_numNodes >= MaxSize()) throw InvalidOperationException("Queue is full - node cannot be added");
        if (Contains(node)) throw InvalidOperationException("Node is already enqueued");
        node->Priority = priority;
        _numNodes++;
        _nodes[_numNodes] = node;
        node->QueueIndex = _numNodes;
        // Set before CascadeUp, because Before reads it to rank equal priorities.
        node->InsertionIndex = _numNodesEverEnqueued++;
        CascadeUp(node);
    }

    TItem* Dequeue() override {
        if (_numNodes <= 0) throw InvalidOperationException("Cannot call Dequeue() on an empty queue");
        TItem* root = _nodes[1];
        if (_numNodes == 1) {
            _nodes[1] = nullptr;
            _numNodes = 0;
        } else {
            // The last node fills the root's gap so that the array stays dense, then sinks to its
            // place. The count drops before CascadeDown so that the emptied slot is not taken for
            // a child.
            TItem* last = _nodes[_numNodes];
            _nodes[1] = last;
            last->QueueIndex = 1;
            _nodes[_numNodes] = nullptr;
            _numNodes--;
            CascadeDown(last);
        }
        root->QueueIndex = 0;
        return root;
    }

    TItem* First() const override {
        if (_numNodes <= 0) throw InvalidOperationException("Cannot call .First on an empty queue");
        return _nodes[1];
    }

    void UpdatePriority(TItem* const& node, TPriority priority) override {
        if (!node) throw ArgumentException("node cannot be null");
        if (!Contains(node)) throw InvalidOperationException("Cannot call UpdatePriority() on a node which is not enqueued");
        // InsertionIndex stays as it was, so among equal priorities the node still ranks by its
        // original enqueue, not by the time of this update.
        node->Priority = priority;
        OnNodeUpdated(node);
    }

    void Remove(TItem* const& node) override {
        if (!node) throw ArgumentException("node cannot be null");
        if (!Contains(node)) throw InvalidOperationException("Cannot call Remove() on a node which is not enqueued");
        const int32_t index = node->QueueIndex;
        // Taking out the last slot leaves no gap, so nothing has to be reordered.
        if (index == _numNodes) {
            _nodes[_numNodes] = nullptr;
            _numNodes--;
        } else {
            TItem* last = _nodes[_numNodes];
            _nodes[index] = last;
            last->QueueIndex = index;
            _nodes[_numNodes] = nullptr;
            _numNodes--;
            // The filler can come from another branch and may have to rise. With priorities 1, 10,
            // 2, 11, 12, 3, 4 in slots 1 to 7, removing 11 puts 4 into slot 4 below 10, and it
            // moves up to slot 2.
            OnNodeUpdated(last);
        }
        node->QueueIndex = 0;
    }

    void Resize(int maxNodes) override {
        if (maxNodes <= 0) throw InvalidOperationException("Queue size cannot be smaller than 1");
        // Shrinking is allowed down to the number of queued nodes; a smaller capacity would drop
        // some.
        if (maxNodes < _numNodes)
            throw InvalidOperationException("Called Resize(" + std::to_string(maxNodes) + "), but current queue contains " +
                                            std::to_string(_numNodes) + " nodes");
        std::vector<TItem*> grown(static_cast<size_t>(maxNodes) + 1, nullptr);
        const int highest = std::min(maxNodes, _numNodes);
        // Slots keep their numbers in the new array, so no node's QueueIndex needs an update.
        std::copy(_nodes.begin(), _nodes.begin() + highest + 1, grown.begin());
        _nodes = std::move(grown);
    }

    // Makes a node that left its queue usable in another one.
    void ResetNode(TItem* const& node) override {
        if (!node) throw ArgumentException("node cannot be null");
        if (Contains(node)) throw InvalidOperationException("node.ResetNode was called on a node that is still in the queue");
        node->QueueIndex = 0;
    }

    // True when no child comes before its parent anywhere in the heap.
    bool IsValidQueue() const {
        // Scans the whole array, not just the counted part; empty slots are passed over.
        for (int i = 1; i < static_cast<int>(_nodes.size()); i++) {
            if (!_nodes[i]) continue;
            const int left = 2 * i;
            if (left < static_cast<int>(_nodes.size()) && _nodes[left] && Before(_nodes[left], _nodes[i])) return false;
            const int right = left + 1;
            if (right < static_cast<int>(_nodes.size()) && _nodes[right] && Before(_nodes[right], _nodes[i])) return false;
        }
        return true;
    }

    // Heap-array order.
    auto begin() const { return _nodes.begin() + 1; }
    auto end() const { return _nodes.begin() + 1 + _numNodes; }

private:
    // a leaves before b: a smaller priority, or an equal one enqueued earlier.
    bool Before(const TItem* a, const TItem* b) const {
        const int c = _comparer ? _comparer(a->Priority, b->Priority) : DefaultComparison(a->Priority, b->Priority);
        // Enqueue numbers are unique within a queue, so two different queued nodes never tie and
        // the order of leaving is fully determined.
        return c < 0 || (c == 0 && a->InsertionIndex < b->InsertionIndex);
    }

    // Moves later-ranked parents down and writes the node once, at the end. A node in slot 5 that
    // beats its ancestors compares with slots 2 and 1 (5 >> 1, then 2 >> 1); those two shift to 5
    // and 2, and it lands in 1.
    void CascadeUp(TItem* node) {
        int32_t index = node->QueueIndex;
        while (index > 1) {
            const int32_t parentIndex = index >> 1;
            TItem* parent = _nodes[parentIndex];
            if (Before(parent, node)) break;
            _nodes[index] = parent;
            parent->QueueIndex = index;
            index = parentIndex;
        }
        _nodes[index] = node;
        node->QueueIndex = index;
    }

    void CascadeDown(TItem* node) {
        int32_t index = node->QueueIndex;
        for (;;) {
            const int32_t leftIndex = 2 * index;
            if (leftIndex > _numNodes) break;
            const int32_t rightIndex = leftIndex + 1;
            TItem* left = _nodes[leftIndex];
            int32_t swapIndex = 0;
            // The child that leaves first must move up, otherwise it would end below its sibling.
            // When left beats the node, right has to beat left; when it does not, right has to
            // beat just the node.
            if (Before(left, node)) {
                swapIndex = leftIndex;
                if (rightIndex <= _numNodes && Before(_nodes[rightIndex], left)) swapIndex = rightIndex;
            } else if (rightIndex <= _numNodes && Before(_nodes[rightIndex], node)) {
                swapIndex = rightIndex;
            }
            if (swapIndex == 0) break;
            TItem* child = _nodes[swapIndex];
            _nodes[index] = child;
            child->QueueIndex = index;
            index = swapIndex;
        }
        _nodes[index] = node;
        node->QueueIndex = index;
    }

    void OnNodeUpdated(TItem* node) {
        const int32_t parentIndex = node->QueueIndex >> 1;
        // The root's parent index is 0, the unused slot, so the root can just sink. A node that
        // does not beat its parent goes to CascadeDown, which leaves it in place if neither child
        // beats it.
        if (parentIndex > 0 && Before(node, _nodes[parentIndex])) CascadeUp(node);
        else CascadeDown(node);
    }

    int32_t _numNodes = 0;
    std::vector<TItem*> _nodes;  // slot 0 unused; children of i are 2i and 2i + 1
    int64_t _numNodesEverEnqueued = 0;  // never reset, not even by Clear
    Comparison _comparer;
};

}  // namespace Strova::PriorityQueue
