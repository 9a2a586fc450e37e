#include "engine/Transform.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

// The world pose composed from the root down, with the arithmetic of composing each
// parent's pose in turn (so the same rounding as the recursive formulas), instead of re-deriving
// every ancestor's pose at every level. Poses made on the way are kept on their transforms and
// reused while no transform on their way to the root was written since: the parts of a turning
// panel share the panel's pose. False when the chain is too deep; then the recursive formulas hold.
bool Transform::ComposeWorldPose(WorldPose& pose) const {
    // Most asks find their own kept pose still holding: nothing on the way to the root was
    // written since it was kept (or nothing at all, the cheapest to tell). Telling that takes one
    // walk up at most, without the lists below.
    if (_keptStamp != 0 && _parent) {
        if (_keptStamp == _latestStamp) {
            pose = _kept;
            return true;
        }
        const Transform* p = this;
        while (p && p->_stamp <= _keptStamp) p = p->_parent;
        if (!p) {
            pose = _kept;
            return true;
        }
    }
    constexpr size_t MaxDepth = 32;
    const Transform* chain[MaxDepth];
    size_t depth = 0, from = MaxDepth, fullDepth = 0;
    for (const Transform* p = this; p; p = p->_parent) {
        if (depth == MaxDepth) return false;
        chain[depth++] = p;
        // A pose kept since the latest write anywhere holds, whatever is above it: the walk ends there.
        if (depth > 1 && p->_parent && p->_keptStamp != 0 && p->_keptStamp == _latestStamp &&
            depth - 1 + p->_keptDepth <= MaxDepth) {
            from = depth - 1;
            fullDepth = depth - 1 + p->_keptDepth;
            break;
        }
    }
    if (from == MaxDepth) {
        fullDepth = depth;
        uint64_t written[MaxDepth];  // the latest write on each one's way to the root
        uint64_t latest = 0;
        for (size_t i = depth; i-- > 0;) {
            latest = std::max(latest, chain[i]->_stamp);
            written[i] = latest;
        }
        // The nearest kept pose that still holds (roots keep none: theirs is their local pose).
        from = depth - 1;
        for (size_t i = 0; i + 1 < depth; ++i)
            if (chain[i]->_keptStamp != 0 && chain[i]->_keptStamp >= written[i]) {
                from = i;
                break;
            }
    }
    const Transform& top = *chain[from];
    pose = top._parent ? top._kept : WorldPose{top._localPosition, top._localRotation, top._localScale};
    for (size_t i = from; i-- > 0;) {
        const Transform& c = *chain[i];
        pose.position = pose.position + pose.rotation * Vec3::Scale(pose.scale, c._localPosition);
        pose.rotation = pose.rotation * c._localRotation;
        pose.scale = Vec3::Scale(pose.scale, c._localScale);
        c._kept = pose;
        c._keptStamp = _latestStamp;
        c._keptDepth = static_cast<uint8_t>(fullDepth - i);
    }
    return true;
}

Vec3 Transform::Position() const {
    if (!_parent) return _localPosition;
    WorldPose pose;
    return ComposeWorldPose(pose) ? pose.position : _parent->TransformPoint(_localPosition);
}

void Transform::SetPosition(Vec3 p) { Write(_localPosition, _parent ? _parent->InverseTransformPoint(p) : p); }

Quat Transform::Rotation() const {
    if (!_parent) return _localRotation;
    WorldPose pose;
    return ComposeWorldPose(pose) ? pose.rotation : _parent->Rotation() * _localRotation;
}

void Transform::SetRotation(Quat q) {
    // The same rotation again, with nothing on the way to the root written since, would write the
    // local rotation it wrote then: movers and labels that keep their heading ask this every step.
    if (_lastSetRotationStamp != 0 && std::memcmp(&q, &_lastSetRotation, sizeof q) == 0 && !ChangedSince(_lastSetRotationStamp))
        return;
    _lastSetRotation = q;
    q = q.Normalized();
    Write(_localRotation, _parent ? (_parent->Rotation().Inverse() * q).Normalized() : q);
    _lastSetRotationStamp = _latestStamp;
}

Vec3 Transform::LossyScale() const {
    if (!_parent) return _localScale;
    WorldPose pose;
    return ComposeWorldPose(pose) ? pose.scale : Vec3::Scale(_parent->LossyScale(), _localScale);
}

void Transform::NoticeSubtree() {
    _noticed = _noticeRound;
    _owner->NoticePoseChange();
    // A child told in this round has told its own subtree already.
    for (Transform* c : _children)
        if (c->_noticed != _noticeRound) c->NoticeSubtree();
}

bool Transform::ChangedSince(uint64_t stamp) const {
    for (const Transform* p = this; p; p = p->_parent)
        if (p->_stamp > stamp) return true;
    return false;
}

void Transform::GetParentedWorldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
    WorldPose pose;
    if (!ComposeWorldPose(pose)) pose = {Position(), Rotation(), LossyScale()};
    position = pose.position;
    rotation = pose.rotation;
    scale = pose.scale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    WorldPose pose;
    if (!_parent) pose = {_localPosition, _localRotation, _localScale};
    else if (!ComposeWorldPose(pose)) return Position() + Rotation() * Vec3::Scale(LossyScale(), local);
    return pose.position + pose.rotation * Vec3::Scale(pose.scale, local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // One walk for the three parts of the pose instead of one each.
    Vec3 position, s;
    Quat rotation;
    GetWorldPose(position, rotation, s);
    Vec3 v = rotation.Inverse() * (world - position);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - Position();
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    Quat q = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(_localRotation * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat q = Quat::Euler(euler);
    if (space == Space::Self) SetLocalRotation(_localRotation * q);
    else SetRotation(q * Rotation());
}

void Transform::RotateAround(Vec3 pivot, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(pivot + q * (Position() - pivot));
    SetRotation(q * Rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = _parent ? _parent->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        _localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    Touch();
    _latestParentStamp = _stamp;
    _owner->OnParentChanged();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->_owner->name == name) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

}  // namespace engine
