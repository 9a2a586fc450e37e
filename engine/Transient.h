#pragma once
#include <utility>

namespace engine {

// A component member that a copy does not carry over: runtime state, handles, subscriptions.
// Components are copied field by field (templates and Instantiate); wrapping such a member makes
// the clone start with a fresh value instead of sharing the original's. Otherwise it reads and
// writes as the T it holds (`->` and `*` reach the T's own members).
template <class T>
class Transient {
public:
    Transient() = default;
    Transient(const T& value) : _value(value) {}  // NOLINT: implicit, reads as a T
    Transient(T&& value) : _value(std::move(value)) {}  // NOLINT
    Transient(const Transient&) : _value() {}
    Transient& operator=(const Transient&) { return *this; }
    Transient& operator=(const T& value) {
        _value = value;
        return *this;
    }
    Transient& operator=(T&& value) {
        _value = std::move(value);
        return *this;
    }

    operator T&() { return _value; }  // NOLINT
    operator const T&() const { return _value; }  // NOLINT
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    T& Get() { return _value; }
    const T& Get() const { return _value; }

private:
    T _value{};
};

}  // namespace engine
