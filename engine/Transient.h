#pragma once
#include <type_traits>
#include <utility>

namespace engine {

// A component member that a copy does not carry over: runtime state, handles, subscriptions.
// Components are copied field by field (templates and Instantiate); wrapping such a member makes
// the clone start with a fresh value instead of sharing the original's. Otherwise it reads and
// writes as the T it holds (`->` and `*` reach the T's own members; for a raw pointer, `->`
// reaches what it points at).
template <class T>
class Transient {
public:
    Transient() = default;
    Transient(const T& value) : _value(value) {}  // NOLINT: implicit, reads as a T
    Transient(T&& value) : _value(std::move(value)) {}  // NOLINT
    Transient(const Transient&) : _value() {}
    // One member assigned from another (`_index = _endIndex`) takes its value; only a copy of
    // the whole component leaves it fresh (components are never assigned as a whole).
    Transient& operator=(const Transient& other) {
        _value = other._value;
        return *this;
    }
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
    // Handles, references and optionals test as they do themselves.
    explicit operator bool() const
        requires(std::is_class_v<T> && std::is_constructible_v<bool, const T&>)
    {
        return static_cast<bool>(_value);
    }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    auto operator->() {
        if constexpr (std::is_pointer_v<T>) return _value;
        else return &_value;
    }
    auto operator->() const {
        if constexpr (std::is_pointer_v<T>) return _value;
        else return &_value;
    }
    T& Get() { return _value; }
    const T& Get() const { return _value; }

    // Containers: indexed and walked as themselves.
    template <class I>
    decltype(auto) operator[](I&& i) { return _value[std::forward<I>(i)]; }
    template <class I>
    decltype(auto) operator[](I&& i) const { return _value[std::forward<I>(i)]; }
    auto begin() requires requires(T& t) { std::begin(t); } { return std::begin(_value); }
    auto end() requires requires(T& t) { std::end(t); } { return std::end(_value); }
    auto begin() const requires requires(const T& t) { std::begin(t); } { return std::begin(_value); }
    auto end() const requires requires(const T& t) { std::end(t); } { return std::end(_value); }

    template <class U>
    Transient& operator+=(const U& u) {
        _value += u;
        return *this;
    }
    template <class U>
    Transient& operator-=(const U& u) {
        _value -= u;
        return *this;
    }
    Transient& operator++() {
        ++_value;
        return *this;
    }
    Transient& operator--() {
        --_value;
        return *this;
    }

    template <class U>
        requires(!std::is_same_v<U, Transient>)
    friend bool operator==(const Transient& a, const U& b) {
        return a._value == b;
    }

private:
    T _value{};
};

}  // namespace engine
