#pragma once
#include <cstddef>
#include <cstring>
#include <optional>

#include "engine/Geometry.h"

namespace engine {

class Component;
namespace detail {
void NoticeFieldChange(Component& owner);

// Where a watched field sits in its component. A field is copied only as part of its
// component's copy (components are copied field by field), so the copy sits at the same offset
// in the copied component and tells that one, never the original.
class WatchedOwner {
public:
    explicit WatchedOwner(Component& owner)
        : _offset(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(&owner)) {}
    WatchedOwner(const WatchedOwner& other) : _offset(other._offset) {}
    WatchedOwner& operator=(const WatchedOwner&) { return *this; }  // stays with its own component
    void Notice() {
        NoticeFieldChange(*reinterpret_cast<Component*>(reinterpret_cast<char*>(this) - _offset));
    }

private:
    std::ptrdiff_t _offset;
};
}  // namespace detail

// A component's field whose assignment tells the component, as a write of its pose would (see
// Component::WatchPose), so the engine need not look at the field every frame. Reads as a T;
// assign it as a whole. Never copy one out of its component: read it as a T instead.
template <class T>
class Watched {
public:
    Watched(Component& owner, const T& value) : _owner(owner), _value(value) {}
    Watched(const Watched&) = default;  // with its component's copy only
    Watched& operator=(const Watched& other) { return *this = other._value; }
    Watched& operator=(const T& value) {
        if (std::memcmp(&_value, &value, sizeof(T)) == 0) return *this;
        _value = value;
        _owner.Notice();
        return *this;
    }
    operator const T&() const { return _value; }
    const T& Get() const { return _value; }

private:
    detail::WatchedOwner _owner;  // first: its offset is the field's
    T _value;
};

// Watched bounds that read like Bounds: centre and extents in place, the same queries.
class WatchedBounds {
    detail::WatchedOwner _owner;  // first: its offset is the field's
    Bounds _value;

public:
    WatchedBounds(Component& owner, const Bounds& value) : _owner(owner), _value(value) {}
    // With its component's copy only (see Watched); center and extents refer to its own value.
    WatchedBounds(const WatchedBounds& other) : _owner(other._owner), _value(other._value) {}
    WatchedBounds& operator=(const WatchedBounds& other) { return *this = other._value; }
    WatchedBounds& operator=(const Bounds& value) {
        if (std::memcmp(&_value, &value, sizeof(Bounds)) == 0) return *this;
        _value = value;
        _owner.Notice();
        return *this;
    }
    operator const Bounds&() const { return _value; }
    const Bounds& Get() const { return _value; }

    const Vec3& center = _value.center;
    const Vec3& extents = _value.extents;
    Vec3 Size() const { return _value.Size(); }
    Vec3 Min() const { return _value.Min(); }
    Vec3 Max() const { return _value.Max(); }
    bool Contains(Vec3 p) const { return _value.Contains(p); }
    bool Intersects(const Bounds& o) const { return _value.Intersects(o); }
    std::optional<float> IntersectRay(const Ray& r) const { return _value.IntersectRay(r); }
};

}  // namespace engine
