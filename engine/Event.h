#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Identifies one subscription: an id for lambdas, or the target and the operation for member
// and free functions, so that "the same target and the same operation" removes it.
struct EventKey {
    const void* target = nullptr;
    unsigned char op[16] = {};
    uint64_t id = 0;
    bool operator==(const EventKey& o) const {
        return target == o.target && id == o.id && std::memcmp(op, o.op, sizeof op) == 0;
    }
};

// Multicast callback list. Add and remove are thread safe (copy-on-write list swapped with
// compare-and-swap); Raise calls a snapshot, so a handler may remove itself while raised.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _list(std::make_shared<const List>()) {}
    // Listeners belong to the event they were added to: a copy (the event of a cloned
    // component) starts with none.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) = delete;

    // Returns a key that removes exactly this subscription.
    EventKey Add(Handler fn) {
        EventKey key;
        key.id = NextId();
        Insert(Entry{key, std::move(fn)});
        return key;
    }
    template <class T>
    EventKey Add(T* target, void (T::*method)(Args...)) {
        EventKey key = MemberKey(target, method);
        Insert(Entry{key, [target, method](Args... a) { (target->*method)(a...); }});
        return key;
    }
    EventKey Add(void (*fn)(Args...)) {
        EventKey key;
        std::memcpy(key.op, &fn, sizeof fn);
        Insert(Entry{key, fn});
        return key;
    }

    // Removes the last subscription with this key; false when there is none.
    bool Remove(const EventKey& key) {
        auto cur = _list.load();
        for (;;) {
            auto it = std::find_if(cur->rbegin(), cur->rend(), [&](const Entry& e) { return e.key == key; });
            if (it == cur->rend()) return false;
            auto next = std::make_shared<List>(*cur);
            next->erase(next->begin() + (std::distance(it, cur->rend()) - 1));
            std::shared_ptr<const List> nextConst = std::move(next);
            if (_list.compare_exchange_weak(cur, nextConst)) return true;
        }
    }
    template <class T>
    bool Remove(T* target, void (T::*method)(Args...)) { return Remove(MemberKey(target, method)); }
    bool Remove(void (*fn)(Args...)) {
        EventKey key;
        std::memcpy(key.op, &fn, sizeof fn);
        return Remove(key);
    }

    void Clear() { _list.store(std::make_shared<const List>()); }
    bool Empty() const { return _list.load()->empty(); }
    size_t Count() const { return _list.load()->size(); }

    void Raise(Args... args) const {
        auto snapshot = _list.load();
        for (const auto& e : *snapshot) e.fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    Event& operator+=(Handler fn) { Add(std::move(fn)); return *this; }

private:
    struct Entry {
        EventKey key;
        Handler fn;
    };
    using List = std::vector<Entry>;

    template <class T>
    static EventKey MemberKey(T* target, void (T::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(EventKey::op));
        EventKey key;
        key.target = target;
        std::memcpy(key.op, &method, sizeof method);
        return key;
    }
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1);
    }
    void Insert(Entry e) {
        auto cur = _list.load();
        for (;;) {
            auto next = std::make_shared<List>(*cur);
            next->push_back(e);
            std::shared_ptr<const List> nextConst = std::move(next);
            if (_list.compare_exchange_weak(cur, nextConst)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> _list;
};

}  // namespace engine
