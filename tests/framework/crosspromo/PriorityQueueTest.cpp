/*
 * Checks two priority queues: one that accepts any item, grows by itself and takes calls from
 * several threads, and one of fixed size that works on nodes its caller owns. Most tests enqueue
 * known priorities, disturb the heap by updates, removals or growth, and then empty the queue to
 * compare the order that comes out. Equal priorities must leave in the order they entered, which a
 * plain heap does not promise. Misuse must be answered by an exception or by false, with the
 * content left intact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/crosspromo/PriorityQueue/GenericPriorityQueue.h"
#include "framework/crosspromo/PriorityQueue/SimplePriorityQueue.h"

using namespace Strova::PriorityQueue;
using Strova::InvalidOperationException;

namespace {
// Leaves the queue empty. Count and Dequeue are two separate calls, so this is only for a queue no
// other thread is using.
template <class Q>
std::vector<std::string> Drain(Q& q) {
    std::vector<std::string> out;
    while (q.Count() > 0) out.push_back(q.Dequeue());
    return out;
}

// Gives the message of an InvalidOperationException, or "(no error)" when nothing was thrown, so a
// missing error shows up as a text mismatch. Other exceptions pass through and fail the test.
template <class F>
std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const InvalidOperationException& e) {
        return e.what();
    }
    return "(no error)";
}

// Lowers the text before hashing so that "LOW" and "low" share a hash; items that compare equal
// must do so or a lookup misses them. The unsigned char keeps negative values away from tolower.
struct CaseInsensitiveHash {
    size_t operator()(const std::string& s) const {
        std::string lower = s;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return std::hash<std::string>()(lower);
    }
};
struct CaseInsensitiveEqual {
    bool operator()(const std::string& a, const std::string& b) const {
        // The sizes are compared first because std::equal reads as many characters from b as a
        // has.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                   return std::tolower(x) == std::tolower(y);
               });
    }
};
}  // namespace

TEST(SimplePriorityQueue, SmallestFirstAndEqualPrioritiesInEnqueueOrder) {
    struct Case {
        std::vector<std::pair<std::string, float>> enqueued;
        std::vector<std::string> dequeued;
    };
    // In the last case b and d share the lowest priority, -1, and b entered first, so the order is
    // b, d, then c at 0.5 and a at 3.
    const Case cases[] = {
        {{{"A", 2}, {"B", 2}, {"C", 1}}, {"C", "A", "B"}},
        {{{"x", 5}, {"y", 5}, {"z", 5}, {"w", 5}}, {"x", "y", "z", "w"}},
        {{{"a", 3}, {"b", -1}, {"c", 0.5f}, {"d", -1}}, {"b", "d", "c", "a"}},
    };
    for (const auto& c : cases) {
        SimplePriorityQueue<std::string> q;
        for (const auto& [item, p] : c.enqueued) q.Enqueue(item, p);
        EXPECT_TRUE(q.IsValidQueue());
        EXPECT_EQ(Drain(q), c.dequeued);
    }
}

TEST(SimplePriorityQueue, StaysStableThroughGrowthAndManyEqualPriorities) {
    // Equal priorities must keep enqueue order even after the heap was resized and reshuffled.
    SimplePriorityQueue<std::string> q;
    std::vector<std::string> expectLow, expectHigh;
    for (int i = 0; i < 200; i++) {
        std::string name = "n" + std::to_string(i);
        // Every third item gets the lower priority: n0, n3 and so on to n198, 67 items, must all
        // come out before the other 133, each group in its enqueue order.
        float p = (i % 3 == 0) ? 1.0f : 2.0f;
        q.Enqueue(name, p);
        (p == 1.0f ? expectLow : expectHigh).push_back(name);
    }
    std::vector<std::string> expected = expectLow;
    expected.insert(expected.end(), expectHigh.begin(), expectHigh.end());
    EXPECT_EQ(Drain(q), expected);
}

TEST(SimplePriorityQueue, GrowsFromTenToTwentyOneSlots) {
    SimplePriorityQueue<int> q;
    EXPECT_EQ(q.Capacity(), 10);
    for (int i = 0; i < 10; i++) q.Enqueue(i, static_cast<float>(i));
    EXPECT_EQ(q.Capacity(), 10);
    // The tenth item still fits. The eleventh makes the queue grow to twice its size plus one, 2 *
    // 10 + 1 = 21.
    q.Enqueue(10, 10);
    EXPECT_EQ(q.Capacity(), 21);
    EXPECT_EQ(q.Count(), 11);
}

TEST(SimplePriorityQueue, DuplicateItemsActOnTheEarliestNode) {
    SimplePriorityQueue<std::string> q;
    q.Enqueue("X", 5);
    q.Enqueue("X", 1);
    // The earliest node is the one enqueued first, not the one that would leave first: the answer
    // is 5 although a node of priority 1 is also present.
    EXPECT_EQ(q.GetPriority("X"), 5);
    q.Remove("X");
    EXPECT_TRUE(q.Contains("X"));
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(q.GetPriority("X"), 1);

    // Now the nodes for X have priorities 1 and 9. The update changes the older one to 0.5, and
    // with Y at 3 the queue yields X, Y, X.
    q.Enqueue("X", 9);
    q.UpdatePriority("X", 0.5f);  // the remaining earliest node (was 1)
    EXPECT_EQ(q.GetPriority("X"), 0.5f);
    EXPECT_FALSE(q.EnqueueWithoutDuplicates("X", 3));
    EXPECT_TRUE(q.EnqueueWithoutDuplicates("Y", 3));
    EXPECT_EQ(q.Dequeue(), "X");
    EXPECT_EQ(q.Dequeue(), "Y");
    EXPECT_EQ(q.Dequeue(), "X");  // the node of priority 9
    EXPECT_FALSE(q.Contains("X"));
}

TEST(SimplePriorityQueue, UpdateAndRemoveKeepHeapOrder) {
    SimplePriorityQueue<int> q;
    std::vector<float> priority(300);
    // A fixed seed gives the same heap on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> draw(0, 100);
    // The array records the same value the queue receives, and again on update, so the order can
    // be checked against it afterwards.
    for (int i = 0; i < 300; i++) q.Enqueue(i, priority[i] = draw(rng));
    for (int i = 0; i < 300; i += 3) q.UpdatePriority(i, priority[i] = draw(rng));
    // Removes 1, 6, 11 up to 296, 60 items, some of which were updated just before. They are the
    // ones whose remainder by 5 is 1, which the loop below looks for.
    for (int i = 1; i < 300; i += 5) q.Remove(i);
    ASSERT_TRUE(q.IsValidQueue());
    int count = 0, item = 0;
    // Below the smallest value that can be drawn, so the first item passes the comparison.
    float last = -1;
    while (q.TryDequeue(item)) {
        EXPECT_NE(item % 5, 1) << "removed item " << item << " came out";
        EXPECT_GE(priority[item], last);
        last = priority[item];
        count++;
    }
    EXPECT_EQ(count, 300 - 60);
}

TEST(SimplePriorityQueue, ErrorsOnMissingItemsAndTryFormsAnswerFalse) {
    SimplePriorityQueue<std::string> q;
    EXPECT_EQ(ErrorText([&] { q.Dequeue(); }), "Cannot call Dequeue() on an empty queue");
    EXPECT_EQ(ErrorText([&] { (void)q.First(); }), "Cannot call .First on an empty queue");
    EXPECT_EQ(ErrorText([&] { q.Remove("gone"); }), "Cannot call Remove() on a node which is not enqueued: gone");
    EXPECT_EQ(ErrorText([&] { q.UpdatePriority("gone", 1); }),
              "Cannot call UpdatePriority() on a node which is not enqueued: gone");
    EXPECT_EQ(ErrorText([&] { (void)q.GetPriority("gone"); }),
              "Cannot call GetPriority() on a node which is not enqueued: gone");

    // Values no call here would produce, to show that a Try call answering false leaves its output
    // argument alone.
    std::string item = "untouched";
    float priority = -7;
    EXPECT_FALSE(q.TryDequeue(item));
    EXPECT_FALSE(q.TryFirst(item));
    EXPECT_FALSE(q.TryRemove("gone"));
    EXPECT_FALSE(q.TryUpdatePriority("gone", 1));
    EXPECT_FALSE(q.TryGetPriority("gone", priority));
    EXPECT_EQ(item, "untouched");
    EXPECT_EQ(priority, -7);

    q.Enqueue("a", 2);
    EXPECT_TRUE(q.TryFirst(item));
    EXPECT_EQ(item, "a");
    EXPECT_TRUE(q.TryGetPriority("a", priority));
    EXPECT_EQ(priority, 2);
}

// The comparer's sign decides the order: for 10 against 1 it gives 1 - 10 = -9, so the larger
// priority goes first. "LOW" is refused as a duplicate of "low", and Dequeue returns the spelling
// that was stored.
TEST(SimplePriorityQueue, ItemEqualityAndPriorityComparerAreHonoured) {
    // Larger first, with items that are equal regardless of case.
    SimplePriorityQueue<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> q(
        [](const int& a, const int& b) { return b - a; }, CaseInsensitiveHash{}, CaseInsensitiveEqual{});
    q.Enqueue("low", 1);
    q.Enqueue("High", 10);
    EXPECT_TRUE(q.Contains("HIGH"));
    EXPECT_FALSE(q.EnqueueWithoutDuplicates("LOW", 50));
    EXPECT_EQ(q.Dequeue(), "High");
    q.Remove("LOW");
    EXPECT_EQ(q.Count(), 0);
}

TEST(SimplePriorityQueue, NullItemsHaveTheirOwnList) {
    int a = 1;
    SimplePriorityQueue<int*> q;
    q.Enqueue(nullptr, 2);
    q.Enqueue(&a, 1);
    q.Enqueue(nullptr, 0);
    EXPECT_TRUE(q.Contains(nullptr));
    // Null is an item like any other, with the earliest node answering: 2, not 0. The node of
    // priority 0 leaves first, then a at 1, so one null is left to remove.
    EXPECT_EQ(q.GetPriority(nullptr), 2);
    EXPECT_EQ(q.Dequeue(), nullptr);
    EXPECT_EQ(q.Dequeue(), &a);
    EXPECT_TRUE(q.Contains(nullptr));
    q.Remove(nullptr);
    EXPECT_FALSE(q.Contains(nullptr));
    // A null item has no text to print, so the message ends after the colon.
    EXPECT_EQ(ErrorText([&] { q.Remove(nullptr); }), "Cannot call Remove() on a node which is not enqueued: ");
}

TEST(SimplePriorityQueue, ClearEmptiesButKeepsInsertionOrderCounting) {
    SimplePriorityQueue<std::string> q;
    q.Enqueue("a", 1);
    q.Enqueue("b", 1);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_FALSE(q.Contains("a"));
    // Both have priority 1, so c leaves first. A place remembered for "a" from before Clear would
    // have put it in front.
    q.Enqueue("c", 1);
    q.Enqueue("a", 1);
    EXPECT_EQ(Drain(q), (std::vector<std::string>{"c", "a"}));
}

TEST(SimplePriorityQueue, ItemsIsASnapshotInHeapOrder) {
    SimplePriorityQueue<std::string> q;
    q.Enqueue("b", 2);
    q.Enqueue("a", 1);
    auto items = q.Items();
    // The smallest item is first; beyond that, heap order need not be sorted order when there are
    // more items.
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    q.Dequeue();
    EXPECT_EQ(items.size(), 2u);  // the copy is unaffected
}

TEST(SimplePriorityQueue, ConcurrentEnqueueUpdateRemoveAndDequeueLoseNothing) {
    SimplePriorityQueue<int> q;
    constexpr int kThreads = 6;
    constexpr int kPerThread = 2000;
    std::atomic<int> dequeued{0};
    std::atomic<int> removed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            // Each thread has its own generator, since a shared one would be changed by several
            // threads at once.
            std::mt19937 rng(t);
            for (int i = 0; i < kPerThread; i++) {
                // The numbers do not overlap between threads, so each item is in the queue at most
                // once. Another thread may dequeue it before the update or removal here, which is
                // why the Try forms are used.
                int item = t * kPerThread + i;
                q.Enqueue(item, static_cast<float>(rng() % 1000));
                if (i % 7 == 0) q.TryUpdatePriority(item, static_cast<float>(rng() % 1000));
                if (i % 11 == 0 && q.TryRemove(item)) removed++;
                int out;
                if (i % 2 == 0 && q.TryDequeue(out)) dequeued++;
                (void)q.Count();
                (void)q.Items();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(q.IsValidQueue());
    // Every one of the 12000 items must be still queued, dequeued or removed, and counted once. A
    // lost or doubled item changes the sum.
    EXPECT_EQ(q.Count() + dequeued.load() + removed.load(), kThreads * kPerThread);
}

namespace {
// The queue's bookkeeping sits in the base class of the node and the queue holds pointers, so a
// node must outlive its stay in the queue and cannot move meanwhile.
struct Node : GenericPriorityQueueNode<double> {
    explicit Node(int id) : id(id) {}
    int id;
};
}  // namespace

TEST(GenericPriorityQueue, RefusesMisuseInsteadOfCorruptingTheHeap) {
    // Room for two nodes. This queue does not grow by itself, so the third Enqueue throws until
    // Resize is called.
    GenericPriorityQueue<Node, double> q(2);
    Node a(1), b(2), c(3);
    q.Enqueue(&a, 1);
    EXPECT_THROW(q.Enqueue(&a, 1), InvalidOperationException);
    q.Enqueue(&b, 0);
    EXPECT_THROW(q.Enqueue(&c, 0), InvalidOperationException);  // full
    EXPECT_THROW(q.Remove(&c), InvalidOperationException);
    EXPECT_THROW(q.UpdatePriority(&c, 0), InvalidOperationException);
    EXPECT_THROW(q.Resize(1), InvalidOperationException);  // smaller than the count
    // Resetting a node that is still queued would wipe the position the queue finds it by, so it
    // is refused.
    EXPECT_THROW(q.ResetNode(&a), InvalidOperationException);
    EXPECT_TRUE(q.Contains(&a));
    EXPECT_FALSE(q.Contains(&c));
    EXPECT_EQ(q.Dequeue(), &b);
    EXPECT_FALSE(q.Contains(&b));
    q.Resize(5);
    EXPECT_EQ(q.MaxSize(), 5);
    EXPECT_EQ(q.First(), &a);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_FALSE(q.Contains(&a));
}

TEST(GenericPriorityQueue, RemovingTheMiddleReSiftsTheMovedNode) {
    GenericPriorityQueue<Node, double> q(16);
    std::vector<Node> nodes;
    // All nodes are created before any is enqueued, because a growing vector moves its elements
    // and would leave the queue with stale pointers.
    for (int i = 0; i < 10; i++) nodes.emplace_back(i);
    const double prio[] = {1, 5, 2, 9, 6, 3, 4, 10, 11, 0.5};
    for (int i = 0; i < 10; i++) q.Enqueue(&nodes[i], prio[i]);
    q.Remove(&nodes[3]);  // the last node moves into its slot and must sift up or down
    // Priority 10 drops to 0.1, which carries node 7 from near the bottom to the front.
    q.UpdatePriority(&nodes[7], 0.1);
    ASSERT_TRUE(q.IsValidQueue());
    std::vector<int> order;
    while (q.Count() > 0) order.push_back(q.Dequeue()->id);
    // Nine nodes in the order of 0.1, 0.5, 1, 2, 3, 4, 5, 6 and 11; node 3 is absent because it
    // was removed.
    EXPECT_EQ(order, (std::vector<int>{7, 9, 0, 2, 5, 6, 1, 4, 8}));
}
