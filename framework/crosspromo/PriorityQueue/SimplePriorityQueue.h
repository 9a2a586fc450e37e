/*
 * Wraps plain items in nodes and keeps two linked views of them: a heap for order, and a list of
 * nodes per item for lookup. The lists own the nodes while the heap holds raw pointers, so a node
 * must leave the heap before its list entry is erased. EnqueueLocked, DequeueLocked and
 * RemoveFirstLocked update both views together and expect the caller to hold the lock. Public
 * methods take that lock once and then work through these helpers.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/core/ExceptionTypes.h"
#include "framework/crosspromo/PriorityQueue/GenericPriorityQueue.h"
#include "framework/crosspromo/PriorityQueue/IPriorityQueue.h"
#include "framework/crosspromo/PriorityQueue/ItemText.h"

namespace Strova::PriorityQueue {

// A thread-safe priority queue of plain items (float priorities unless given). The same item may
// be enqueued several times; by-item operations act on its earliest enqueued node. Every public
// operation, reads of the count included, holds the one lock; enumeration works on a copy.
template <class TItem, class TPriority = float, class Hash = std::hash<TItem>, class KeyEqual = std::equal_to<TItem>>
class SimplePriorityQueue : public IPriorityQueue<TItem, TPriority> {
    // Each node is allocated separately, so its address in the heap stays valid when a list grows
    // or the map rehashes.
    class SimpleNode : public GenericPriorityQueueNode<TPriority> {
    public:
        explicit SimpleNode(const TItem& data) : Data(data) {}
        TItem Data;
    };
    using Queue = GenericPriorityQueue<SimpleNode, TPriority>;
    using NodeList = std::vector<std::unique_ptr<SimpleNode>>;  // enqueue order

public:
    // Just the starting capacity; growth goes from 10 to 21 to 43.
    static constexpr int INITIAL_QUEUE_SIZE = 10;
    using Comparison = typename Queue::Comparison;

    SimplePriorityQueue() : SimplePriorityQueue(Comparison()) {}
    explicit SimplePriorityQueue(Comparison priorityComparer)
        : _queue(INITIAL_QUEUE_SIZE, std::move(priorityComparer)) {}
    SimplePriorityQueue(Hash itemHash, KeyEqual itemEquality)
        : SimplePriorityQueue(Comparison(), std::move(itemHash), std::move(itemEquality)) {}
    SimplePriorityQueue(Comparison priorityComparer, Hash itemHash, KeyEqual itemEquality)
        : _queue(INITIAL_QUEUE_SIZE, std::move(priorityComparer)),
          _itemToNodesCache(0, std::move(itemHash), std::move(itemEquality)) {}

    int Count() const override {
        std::lock_guard lock(_lock);
        return _queue.Count();
    }

    // The heap's current capacity (it grows to twice plus one when full).
    int Capacity() const {
        std::lock_guard lock(_lock);
        return _queue.MaxSize();
    }

    TItem First() const override {
        std::lock_guard lock(_lock);
        if (_queue.Count() <= 0) throw InvalidOperationException("Cannot call .First on an empty queue");
        // Returned as a copy, since a reference into the node could dangle once the lock is
        // released and another thread dequeues it.
        return _queue.First()->Data;
    }

    void Clear() override {
        std::lock_guard lock(_lock);
        // The heap is emptied before the lists destroy the nodes, so it does not keep pointers to
        // freed ones.
        _queue.Clear();
        _itemToNodesCache.clear();
        _nullNodesCache.clear();
    }

    bool Contains(const TItem& item) const override {
        std::lock_guard lock(_lock);
        // A list that is found has at least one node, because Forget removes lists that run empty.
        return FindList(item) != nullptr;
    }

    void Enqueue(const TItem& item, TPriority priority) override {
        std::lock_guard lock(_lock);
        EnqueueLocked(item, priority);
    }

    // Enqueues only an item that has no node yet; true when it did.
    bool EnqueueWithoutDuplicates(const TItem& item, TPriority priority) {
        std::lock_guard lock(_lock);
        // The test and the insertion share one lock; with separate Contains and Enqueue calls
        // another thread could add the same item in between.
        if (FindList(item)) return false;
        EnqueueLocked(item, priority);
        return true;
    }

    TItem Dequeue() override {
        std::lock_guard lock(_lock);
        if (_queue.Count() <= 0) throw InvalidOperationException("Cannot call Dequeue() on an empty queue");
        return DequeueLocked();
    }

    // The earliest enqueued node goes, whatever its priority: after "a" is enqueued at 5 and again
    // at 1, this drops the one at 5, although the one at 1 would be dequeued first. An absent item
    // throws; TryRemove returns false instead.
    void Remove(const TItem& item) override {
        std::lock_guard lock(_lock);
        NodeList* list = FindList(item);
        if (!list) throw InvalidOperationException("Cannot call Remove() on a node which is not enqueued: " + ItemText(item));
        RemoveFirstLocked(*list);
    }

    void UpdatePriority(const TItem& item, TPriority priority) override {
        std::lock_guard lock(_lock);
        NodeList* list = FindList(item);
        if (!list)
            throw InvalidOperationException("Cannot call UpdatePriority() on a node which is not enqueued: " + ItemText(item));
        // Changes one node; further nodes of the same item keep their priorities.
        _queue.UpdatePriority(list->front().get(), priority);
    }

    TPriority GetPriority(const TItem& item) const {
        std::lock_guard lock(_lock);
        const NodeList* list = FindList(item);
        if (!list)
            throw InvalidOperationException("Cannot call GetPriority() on a node which is not enqueued: " + ItemText(item));
        return list->front()->Priority;
    }

    // On an empty queue the output argument is left unchanged.
    bool TryFirst(TItem& first) const {
        std::lock_guard lock(_lock);
        if (_queue.Count() <= 0) return false;
        first = _queue.First()->Data;
        return true;
    }

    bool TryDequeue(TItem& first) {
        std::lock_guard lock(_lock);
        // Count and removal happen under one lock, so a consumer cannot find the queue emptied
        // between them.
        if (_queue.Count() <= 0) return false;
        first = DequeueLocked();
        return true;
    }

    bool TryRemove(const TItem& item) {
        std::lock_guard lock(_lock);
        NodeList* list = FindList(item);
        if (!list) return false;
        RemoveFirstLocked(*list);
        return true;
    }

    bool TryUpdatePriority(const TItem& item, TPriority priority) {
        std::lock_guard lock(_lock);
        NodeList* list = FindList(item);
        if (!list) return false;
        _queue.UpdatePriority(list->front().get(), priority);
        return true;
    }

    bool TryGetPriority(const TItem& item, TPriority& priority) const {
        std::lock_guard lock(_lock);
        const NodeList* list = FindList(item);
        if (!list) return false;
        priority = list->front()->Priority;
        return true;
    }

    // A copy of the items in heap-array order (not sorted), taken under the lock.
    std::vector<TItem> Items() const {
        std::lock_guard lock(_lock);
        std::vector<TItem> out;
        out.reserve(static_cast<size_t>(_queue.Count()));
        for (const SimpleNode* node : _queue) out.push_back(node->Data);
        return out;
    }

    // Checks that each node owned by a list is in the heap, then checks the heap's own order.
    bool IsValidQueue() const {
        std::lock_guard lock(_lock);
        for (const auto& [item, list] : _itemToNodesCache)
            for (const auto& node : list)
                if (!_queue.Contains(node.get())) return false;
        for (const auto& node : _nullNodesCache)
            if (!_queue.Contains(node.get())) return false;
        return _queue.IsValidQueue();
    }

private:
    // Null items get a list of their own, so a custom hash or equality does not have to handle
    // null. Types that cannot be compared with nullptr go to the map.
    static bool IsNull(const TItem& item) {
        if constexpr (requires { item == nullptr; }) return item == nullptr;
        else return false;
    }

    NodeList* FindList(const TItem& item) {
        if (IsNull(item)) return _nullNodesCache.empty() ? nullptr : &_nullNodesCache;
        auto it = _itemToNodesCache.find(item);
        return it == _itemToNodesCache.end() ? nullptr : &it->second;
    }
    // The cast lets both overloads share one lookup; it uses find, not operator[], so nothing is
    // inserted.
    const NodeList* FindList(const TItem& item) const { return const_cast<SimplePriorityQueue*>(this)->FindList(item); }

    void EnqueueLocked(const TItem& item, TPriority priority) {
        // Grows before the node is made, as the heap itself throws when full. At 10 queued items
        // the new capacity is 10 * 2 + 1 = 21.
        if (_queue.Count() >= _queue.MaxSize()) _queue.Resize(_queue.MaxSize() * 2 + 1);
        auto node = std::make_unique<SimpleNode>(item);
        SimpleNode* raw = node.get();
        NodeList& list = IsNull(item) ? _nullNodesCache : _itemToNodesCache[item];
        // Ownership passes to the list here; the raw pointer taken above is what goes into the
        // heap.
        list.push_back(std::move(node));
        _queue.Enqueue(raw, priority);
    }

    TItem DequeueLocked() {
        SimpleNode* node = _queue.Dequeue();
        // Copied before Forget, which destroys the node and its data with it.
        TItem data = node->Data;
        Forget(node);
        return data;
    }

    void RemoveFirstLocked(NodeList& list) {
        SimpleNode* node = list.front().get();
        _queue.Remove(node);
        Forget(node);
    }

    // Drops a node that left the heap from its item's list, and the list when it empties.
    void Forget(SimpleNode* node) {
        // The map entry is looked up before anything is erased, because erasing the list element
        // frees the node and its Data can no longer serve as the key.
        const bool isNull = IsNull(node->Data);
        auto mapIt = isNull ? _itemToNodesCache.end() : _itemToNodesCache.find(node->Data);
        NodeList& list = isNull ? _nullNodesCache : mapIt->second;
        // A dequeued node need not be the front one: with "a" at 5 and then at 1, the second node
        // leaves the heap first.
        auto it = std::find_if(list.begin(), list.end(), [node](const auto& p) { return p.get() == node; });
        if (it != list.end()) list.erase(it);
        // Keeps the rule that a stored map entry has a node, on which the front() calls of the
        // by-item operations rely.
        if (list.empty() && !isNull) _itemToNodesCache.erase(mapIt);
    }

    // Not recursive, so code that already holds it must use the private helpers; calling a public
    // method there would lock it twice.
    mutable std::mutex _lock;
    Queue _queue;
    std::unordered_map<TItem, NodeList, Hash, KeyEqual> _itemToNodesCache;
    NodeList _nullNodesCache;
};

}  // namespace Strova::PriorityQueue
