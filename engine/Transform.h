#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Children keep a stable order: the order they were attached in.
class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *_owner; }

    // Writing the value a field already holds (bit for bit) is no change: nothing is told.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { Write(_localPosition, p); }
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q) { Write(_localRotation, q.Normalized()); }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { Write(_localScale, s); }
    Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { Write(_localRotation, Quat::Euler(e)); }

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }

    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void RotateAround(Vec3 pivot, Vec3 axis, float degrees);
    void Translate(Vec3 delta, Space space = Space::Self);

    // Position(), Rotation() and LossyScale() in one walk over the parents, to the same bits.
    void GetWorldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
        if (_parent) return GetParentedWorldPose(position, rotation, scale);
        position = _localPosition;
        rotation = _localRotation;
        scale = _localScale;
    }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

    Transform* Parent() const { return _parent; }
    // Re-parents; keepWorldPose keeps the world position, rotation and (roughly) scale.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const { return *_children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return _children; }
    Transform& Root();
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;
    // Child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    // Every write of a local pose or a parent takes the next value of one process-wide counter, so
    // a world pose is unchanged since stamp s while neither it nor an ancestor has a stamp above s
    // (physics skips colliders that did not move).
    uint64_t ChangeStamp() const { return _stamp; }
    // True when this transform or an ancestor was written after the stamp.
    bool ChangedSince(uint64_t stamp) const;
    static uint64_t LatestStamp() { return _latestStamp; }
    static uint64_t LatestParentStamp() { return _latestParentStamp; }  // the last re-parenting

    // Components that keep something made from the world pose (a renderer's bounds, a collider's
    // shape) watch it (Component::WatchPose): a write of this transform or an ancestor's sets
    // their flag. Each transform tells its subtree once per round; whoever clears flags calls
    // RenewNotices afterwards, so the next write tells again.
    static void RenewNotices() { ++_noticeRound; }

private:
    friend class SceneObject;
    friend class Scenes;
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    bool ComposeWorldPose(WorldPose& pose) const;
    void GetParentedWorldPose(Vec3& position, Quat& rotation, Vec3& scale) const;

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition;
    Quat _localRotation;
    Vec3 _localScale = Vec3::One();
    uint64_t _stamp = 0;
    uint64_t _noticed = 0;  // the round this subtree's watchers were last told in
    mutable WorldPose _kept;         // the world pose as last composed...
    mutable uint64_t _keptStamp = 0;  // ...when the latest stamp was this (0: none)...
    mutable uint8_t _keptDepth = 0;   // ...and the transforms from here to the root then
    Quat _lastSetRotation;            // the last SetRotation's argument...
    uint64_t _lastSetRotationStamp = 0;  // ...and the latest stamp right after it (0: none)
    static inline uint64_t _latestStamp = 0;
    static inline uint64_t _latestParentStamp = 0;
    static inline uint64_t _noticeRound = 1;
    void Touch() {
        _stamp = ++_latestStamp;
        if (_noticed != _noticeRound) NoticeSubtree();
    }
    template <class T> void Write(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Touch();
    }
    void NoticeSubtree();
};

}  // namespace engine
