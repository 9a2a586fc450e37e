#pragma once
#include <cstring>
#include <optional>

#include "engine/Geometry.h"

namespace engine {

class Component;
namespace detail {
void NoticeFieldChange(Component& owner);
}  // namespace detail

// A component's field whose assignment tells the component, as a write of its pose would (see
// Component::WatchPose), so the engine need not look at the field every frame. Reads as a T;
// assign it as a whole.
template <class T>
class Watched {
public:
    Watched(Component& owner, const T& value) : _owner(owner), _value(value) {}
    Watched(const Watched&) = delete;  // a component copies the value into a field of its own
    Watched& operator=(const Watched& other) { return *this = other._value; }
    Watched& operator=(const T& value) {
        if (std::memcmp(&_value, &value, sizeof(T)) == 0) return *this;
        _value = value;
        detail::NoticeFieldChange(_owner);
        return *this;
    }
    operator const T&() const { return _value; }
    const T& Get() const { return _value; }

private:
    Component& _owner;
    T _value;
};

// Watched bounds that read like Bounds: centre and extents in place, the same queries.
class WatchedBounds {
    Component& _owner;
    Bounds _value;

public:
    WatchedBounds(Component& owner, const Bounds& value) : _owner(owner), _value(value) {}
    WatchedBounds(const WatchedBounds&) = delete;
    WatchedBounds& operator=(const WatchedBounds& other) { return *this = other._value; }
    WatchedBounds& operator=(const Bounds& value) {
        if (std::memcmp(&_value, &value, sizeof(Bounds)) == 0) return *this;
        _value = value;
        detail::NoticeFieldChange(_owner);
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
