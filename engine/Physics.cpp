#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/CallbackGuard.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Rigidbody.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

constexpr uint32_t kNone = UINT32_MAX;
constexpr float kContactOffset = 0.01f;  // solids this close count as touching
constexpr float kSlop = 1e-4f;           // overlap left alone, so resting contacts stay quiet
constexpr int kBlockingPasses = 8;  // overlaps resolved per body and step
constexpr uint8_t kTriggerPair = 1;
constexpr uint8_t kContactPair = 2;
constexpr uint64_t kRestlessSteps = 25;  // a restless static keeping still this long is settled again
constexpr float kNearSlack = 0.5f;       // how far a body's collider moves before its near statics are looked up again

uint64_t Key(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Position() without the call for objects at the root, which most bodies are.
Vec3 WorldPosition(const Transform& t) { return t.Parent() ? t.Position() : t.LocalPosition(); }

// Cheap test of the ray against the box around the shape, before the exact one.
bool BoundsHit(const ColliderShape& s, const Ray& r, float maxDistance) {
    const float o[3] = {r.origin.x, r.origin.y, r.origin.z};
    const float d[3] = {r.direction.x, r.direction.y, r.direction.z};
    const float lo[3] = {s.minX, s.yMin, s.minZ};
    const float hi[3] = {s.maxX, s.yMax, s.maxZ};
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
        if (t0 > t1) return false;
    }
    return true;
}

// True when the transform or an ancestor was written after the stamp.
bool MovedSince(const Transform& t, uint64_t stamp) {
    for (const Transform* p = &t; p; p = p->Parent())
        if (p->ChangeStamp() > stamp) return true;
    return false;
}

// Removes the velocity that points into a push; a body with gravity pushed up has landed and rests.
void StopAgainst(Rigidbody& body, Vec3 push) {
    Vec3 dir = push.Normalized();
    if (dir.SqrLength() == 0) return;
    if (body.useGravity && dir.y > 0.5f) {
        body.velocity = {};
        return;
    }
    float into = Vec3::Dot(body.velocity, dir);
    if (into < 0) body.velocity -= dir * into;
}

}  // namespace

Physics::Physics() = default;
Physics::~Physics() = default;

Physics& Physics::Current() { return Engine::Current().GetPhysics(); }

void Physics::SetCellSize(float size) {
    _staticGrid.SetCellSize(size);
    _restlessGrid.SetCellSize(size);
    _bodyGrid.SetCellSize(size);
    _staticDirty = true;
}

size_t Physics::ColliderCount() const {
    size_t n = 0;
    for (const auto& e : _colliders)
        if (e.collider) ++n;
    return n;
}

bool Physics::IsRegistered(const Rigidbody* b) const {
    return b && b->_slot < _bodies.size() && _bodies[b->_slot].body == b;
}

// ── registration ─────────────────────────────────────────────────────────────────────────────

void Physics::Register(Collider& c) {
    if (c._slot < _colliders.size() && _colliders[c._slot].collider == &c) {
        if (_colliders[c._slot].leaving) _colliders[c._slot].rejoin = true;
        return;
    }
    c._slot = static_cast<uint32_t>(_colliders.size());
    ColliderEntry e;
    e.collider = &c;
    e.transform = &c.GetTransform();
    _colliders.push_back(e);
    _changed.PushBack(true);
    c.WatchPose(&_changed[c._slot]);
}

void Physics::Unregister(Collider& c) {
    uint32_t slot = c._slot;
    if (slot >= _colliders.size() || _colliders[slot].collider != &c) return;
    if (_colliders[slot].leaving) {
        _colliders[slot].rejoin = false;  // disabled again while its exits go out
        return;
    }
    if (_exitsOnDisable) {
        _colliders[slot].leaving = true;
        std::vector<Pair> exits;
        for (const Pair& p : _pairs)
            if (p.kind == kTriggerPair && (p.A() == slot || p.B() == slot)) exits.push_back(p);
        for (const Pair& p : exits) {
            SendTrigger(p.A(), p.B(), Event::Exit);
            SendTrigger(p.B(), p.A(), Event::Exit);
        }
    }
    bool rejoin = _colliders[slot].rejoin;
    if (_colliders[slot].body) _bodyListsStale = true;
    c.WatchPose(nullptr);
    _colliders[slot] = ColliderEntry{};
    _colliderHoles = true;
    c._slot = kNone;
    if (rejoin) Register(c);
}

void Physics::Register(Rigidbody& b) {
    if (IsRegistered(&b)) return;
    b._slot = static_cast<uint32_t>(_bodies.size());
    BodyEntry e;
    e.body = &b;
    e.lastPosition = WorldPosition(b.GetTransform());
    _bodies.push_back(std::move(e));
    _bodyListsStale = true;
    // The colliders on its object and below may belong to it now.
    const Transform* own = &b.GetTransform();
    for (uint32_t i = 0; i < _colliders.size(); ++i) {
        ColliderEntry& c = _colliders[i];
        if (!c.collider || !c.bodyKnown) continue;
        for (const Transform* t = c.transform; t; t = t->Parent())
            if (t == own) {
                c.bodyKnown = false;
                _changed[i] = true;
                break;
            }
    }
}

void Physics::Unregister(Rigidbody& b) {
    if (!IsRegistered(&b)) return;
    _bodies[b._slot].body = nullptr;
    _bodies[b._slot].colliders.clear();
    _bodies[b._slot].near.clear();
    b._slot = kNone;
    b.ClearPending();
    _bodyHoles = true;
    _bodyListsStale = true;
    // Events still going out this step must not reach the body.
    for (uint32_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i].body == &b) {
            _colliders[i].body = nullptr;
            _colliders[i].bodyKnown = false;
            _changed[i] = true;
        }
}

// ── the step ─────────────────────────────────────────────────────────────────────────────────

void Physics::RunStep() {
    ++_stepCount;
    _stepTime = static_cast<float>(Engine::Current().GetClock().FixedDeltaTime());
    if (!(_stepTime > 0)) _stepTime = 0.02f;
    Compact();
    MoveBodies(_stepTime);
    // Only colliders that were told of a change (or have a body to look up) are looked at.
    _changed.ForEachRaised([this](size_t i) {
        if (_colliders[i].collider) Sync(static_cast<uint32_t>(i));
        else _changed[i] = false;  // a hole until the next compaction
    });
    Transform::RenewNotices();
    if (_bodyListsStale) {
        for (auto& b : _bodies) {
            b.colliders.clear();
            b.near.clear();
        }
        _bodySlots.clear();
        for (uint32_t i = 0; i < _colliders.size(); ++i)
            if (_colliders[i].collider && _colliders[i].body) {
                BodyEntry& body = _bodies[_colliders[i].body->_slot];
                body.colliders.push_back(i);
                body.near.emplace_back();
                _bodySlots.push_back(i);
            }
        _bodyListsStale = false;
    }
    BuildGrids(_staticDirty);
    // Blocking moves bodies only: the statics' grids stay as they are.
    if (ResolveBlocking()) BuildBodyGrid();
    FindPairs();
    std::vector<Pair> previous;
    previous.swap(_pairs);
    _pairs.swap(_current);  // current from now on, for exits sent while events go out
    Deliver(previous, _pairs);
    _current.swap(previous);  // keeps the capacity
    for (auto& b : _bodies)
        if (b.body) b.lastPosition = WorldPosition(b.body->GetTransform());
}

void Physics::Compact() {
    if (_colliderHoles) {
        std::vector<uint32_t> remap(_colliders.size(), kNone);
        uint32_t out = 0;
        for (uint32_t i = 0; i < _colliders.size(); ++i) {
            if (!_colliders[i].collider) continue;
            remap[i] = out;
            if (out != i) {
                _colliders[out] = std::move(_colliders[i]);
                _colliders[out].collider->WatchPose(&_changed[out]);  // raises the flag: synced again
            }
            _colliders[out].collider->_slot = out;
            ++out;
        }
        _colliders.resize(out);
        _changed.Shrink(out);
        // Pairs with a collider that left are forgotten; the order of the rest is kept.
        size_t kept = 0;
        for (const Pair& p : _pairs) {
            uint32_t a = remap[p.A()], b = remap[p.B()];
            if (a == kNone || b == kNone) continue;
            _pairs[kept++] = {Key(a, b), p.kind};
        }
        _pairs.resize(kept);
        _colliderHoles = false;
        _staticDirty = true;
        _bodyListsStale = true;
    }
    if (_bodyHoles) {
        uint32_t out = 0;
        for (uint32_t i = 0; i < _bodies.size(); ++i) {
            if (!_bodies[i].body) continue;
            if (out != i) _bodies[out] = std::move(_bodies[i]);
            _bodies[out].body->_slot = out;
            ++out;
        }
        _bodies.resize(out);
        _bodyHoles = false;
        _bodyListsStale = true;
    }
}

void Physics::MoveBodies(float dt) {
    for (auto& entry : _bodies) {
        if (!entry.body) continue;
        Rigidbody& rb = *entry.body;
        Transform& t = rb.GetTransform();
        if (rb._targetRotation->has_value()) t.SetRotation(**rb._targetRotation);
        std::optional<Vec3> target = rb._targetPosition;
        if (target && !Finite(*target)) target.reset();
        if (rb.isKinematic) {
            if (target) t.SetPosition(*target);
        } else {
            Vec3 v = rb.velocity + *rb._pendingVelocityChange + *rb._pendingAcceleration * dt;
            if (rb.useGravity) v += _gravity * dt;
            if (!Finite(v)) v = {};
            rb.velocity = v;
            if (target || v != Vec3{}) t.SetPosition((target ? *target : WorldPosition(t)) + v * dt);
        }
        rb.ClearPending();
        entry.stepVelocity = (WorldPosition(t) - entry.lastPosition) / dt;
    }
}

void Physics::Sync(uint32_t slot) {
    ColliderEntry& e = _colliders[slot];
    Collider& c = *e.collider;
    // Unless told of a change since the last sync (a write of its transform, an ancestor's or
    // one of its watched fields), neither its shape nor its chain of parents changed.
    const bool written = _changed[slot];
    _changed[slot] = false;
    // The body changes when one starts or stops taking part (they reset bodyKnown) or when the
    // collider's chain of parents was re-parented since the last look.
    if (!e.bodyKnown ||
        (written && Transform::LatestParentStamp() > e.bodyStamp && MovedSince(*e.transform, e.bodyStamp))) {
        Rigidbody* body = c.AttachedRigidbody();
        if (!IsRegistered(body)) body = nullptr;
        if (!e.bodyKnown || body != e.body) {
            _staticDirty = true;
            _bodyListsStale = true;
        }
        e.body = body;
        e.bodyKnown = true;
        e.bodyStamp = Transform::LatestStamp();
    }
    Vec3 dims = c.Dimensions();
    const Vec3 center = c.center;
    if (!e.computed || (written && MovedSince(*e.transform, e.shapeStamp)) || dims != e.dims || center != e.center) {
        const bool firstShape = !e.computed;
        e.shape = c.ComputeWorldShape();
        e.center = center;
        e.dims = dims;
        e.computed = true;
        e.shapeStamp = Transform::LatestStamp();
        if (!e.body) {
            // A static that moved leaves the settled grid for the small one rebuilt every step,
            // until it keeps still: a turning panel does not rebuild the grid of the world.
            if (!firstShape && !e.restless) _restless.push_back(slot);
            e.restless = !firstShape;
            e.restlessStep = _stepCount;
            if (firstShape) _staticDirty = true;
        }
    }
}

// Bounds grown by half the contact offset, so solids a hair apart still meet.
void Physics::BuildBodyGrid() {
    const float m = kContactOffset * 0.5f;
    _bodyGrid.Clear();
    for (uint32_t i : _bodySlots) {
        const ColliderEntry& e = _colliders[i];
        if (e.shape.valid) _bodyGrid.Add(i, e.shape.minX - m, e.shape.minZ - m, e.shape.maxX + m, e.shape.maxZ + m);
    }
    _bodyGrid.Build();
}

void Physics::BuildGrids(bool staticToo) {
    const float m = kContactOffset * 0.5f;
    if (!staticToo) {
        // Restless statics that kept still long enough go back to the settled grid.
        for (uint32_t i : _restless)
            if (_stepCount - _colliders[i].restlessStep >= kRestlessSteps) staticToo = true;
    }
    if (staticToo) {
        _staticGrid.Clear();
        for (uint32_t i = 0; i < _colliders.size(); ++i) {
            ColliderEntry& e = _colliders[i];
            e.restless = false;
            if (e.collider && !e.body && e.shape.valid)
                _staticGrid.Add(i, e.shape.minX - m, e.shape.minZ - m, e.shape.maxX + m, e.shape.maxZ + m);
        }
        _staticGrid.Build();
        ++_staticGridVersion;
        _staticDirty = false;
        _restless.clear();
    }
    _restlessGrid.Clear();
    for (uint32_t i : _restless) {
        const ColliderEntry& e = _colliders[i];
        if (e.collider && e.restless && !e.body && e.shape.valid)
            _restlessGrid.Add(i, e.shape.minX - m, e.shape.minZ - m, e.shape.maxX + m, e.shape.maxZ + m);
    }
    _restlessGrid.Build();
    BuildBodyGrid();
}

// A settled static's box in the settled grid: its shape, grown as BuildGrids grows it. Its shape
// has not changed since the grid was built, or it would be restless (or the grid built again).
const std::vector<uint32_t>& Physics::Near(NearStatics& near, const ColliderShape& s) {
    // Every box the step tests this collider with lies within its shape grown by the contact offset.
    const float minX = s.minX - kContactOffset, minZ = s.minZ - kContactOffset;
    const float maxX = s.maxX + kContactOffset, maxZ = s.maxZ + kContactOffset;
    const bool inside = minX >= near.minX && minZ >= near.minZ && maxX <= near.maxX && maxZ <= near.maxZ;
    if (near.gridVersion != _staticGridVersion || !inside) {
        near.minX = minX - kNearSlack;
        near.minZ = minZ - kNearSlack;
        near.maxX = maxX + kNearSlack;
        near.maxZ = maxZ + kNearSlack;
        near.gridVersion = _staticGridVersion;
        near.slots.clear();
        _staticGrid.Query(near.minX, near.minZ, near.maxX, near.maxZ, near.slots);
    }
    return near.slots;
}

// The colliders whose boxes touch the shape grown by the margin (at most the contact offset), in slot order.
void Physics::Gather(NearStatics& near, const ColliderShape& s, float margin) {
    _candidates.clear();
    const float m = kContactOffset * 0.5f;
    const float minX = s.minX - margin, minZ = s.minZ - margin, maxX = s.maxX + margin, maxZ = s.maxZ + margin;
    // The settled grid still holds restless statics where they were; the restless grid has them now.
    for (uint32_t i : Near(near, s)) {
        const ColliderEntry& e = _colliders[i];
        if (e.restless) continue;
        if ((e.shape.minX - m <= maxX) & (minX <= e.shape.maxX + m) & (e.shape.minZ - m <= maxZ) & (minZ <= e.shape.maxZ + m))
            _candidates.push_back(i);
    }
    if (!_restless.empty()) _restlessGrid.Query(minX, minZ, maxX, maxZ, _candidates);
    _bodyGrid.Query(minX, minZ, maxX, maxZ, _candidates);
    std::sort(_candidates.begin(), _candidates.end());
}

// ── blocking ─────────────────────────────────────────────────────────────────────────────────

void Physics::MoveBody(BodyEntry& body, Vec3 delta) {
    Transform& t = body.body->GetTransform();
    t.SetPosition(WorldPosition(t) + delta);
    uint64_t stamp = Transform::LatestStamp();
    for (uint32_t ci : body.colliders) {
        _colliders[ci].shape.Translate(delta);
        _colliders[ci].shapeStamp = stamp;
        _changed[ci] = false;  // moved with the body: current
    }
    Transform::RenewNotices();
}

bool Physics::ResolveBlocking() {
    const Layers& layers = Engine::Current().GetLayers();
    bool any = false;
    for (auto& entry : _bodies) {
        if (!entry.body || entry.body->isKinematic) continue;
        Rigidbody& rb = *entry.body;
        // The deepest overlap first, one at a time: a circle sliding along a row of boxes then
        // leaves the face it presses on before a neighbour's corner could push it sideways.
        for (int pass = 0; pass < kBlockingPasses; ++pass) {
            float deepest = kSlop;
            Vec3 push;
            Rigidbody* pushed = nullptr;  // the other body, when it takes a share
            bool solid = false;
            for (size_t k = 0; k < entry.colliders.size(); ++k) {
                const uint32_t ci = entry.colliders[k];
                if (_colliders[ci].collider->isTrigger || !_colliders[ci].shape.valid) continue;
                solid = true;
                const ColliderShape& a = _colliders[ci].shape;
                int layer = _colliders[ci].collider->Owner().Layer();
                Gather(entry.near[k], a, kContactOffset);
                for (uint32_t oi : _candidates) {
                    const ColliderEntry& other = _colliders[oi];
                    if (other.body == &rb || other.collider->isTrigger || !other.shape.valid) continue;
                    if (!layers.Interact(layer, other.collider->Owner().Layer())) continue;
                    if (VerticalSeparation(a, other.shape) >= -kSlop) continue;
                    Vec2 n;
                    float depth = -FootprintSeparation(a, other.shape, n);
                    float up = VerticalEscape(a, other.shape);
                    Vec3 out = std::fabs(up) < depth ? Vec3{0, up, 0} : Vec3{n.x * depth, 0, n.y * depth};
                    depth = std::min(depth, std::fabs(up));
                    if (depth <= deepest) continue;
                    deepest = depth;
                    push = out;
                    pushed = other.body && !other.body->isKinematic ? other.body : nullptr;
                }
                if (rb.useGravity && a.yMin < _groundHeight && _groundHeight - a.yMin > deepest) {
                    deepest = _groundHeight - a.yMin;
                    push = {0, deepest, 0};
                    pushed = nullptr;
                }
            }
            if (!solid && rb.useGravity) {
                float y = rb.GetTransform().Position().y;
                if (_groundHeight - y > deepest) {
                    deepest = _groundHeight - y;
                    push = {0, deepest, 0};
                }
            }
            if (push == Vec3{}) break;
            float share = 1;
            if (pushed) {
                float mine = std::max(rb.mass, 1e-6f), theirs = std::max(pushed->mass, 1e-6f);
                share = theirs / (mine + theirs);
                MoveBody(_bodies[pushed->_slot], push * (share - 1));
                StopAgainst(*pushed, -push);
            }
            MoveBody(entry, push * share);
            StopAgainst(rb, push);
            any = true;
        }
    }
    return any;
}

// ── pairs and events ─────────────────────────────────────────────────────────────────────────

uint8_t Physics::Classify(uint32_t a, uint32_t b, const Layers& layers) const {
    const ColliderEntry& ea = _colliders[a];
    const ColliderEntry& eb = _colliders[b];
    const Collider& ca = *ea.collider;
    const Collider& cb = *eb.collider;
    if (!layers.Interact(ca.Owner().Layer(), cb.Owner().Layer())) return 0;
    Vec2 n;
    float sep = FootprintSeparation(ea.shape, eb.shape, n);
    if (ca.isTrigger || cb.isTrigger) return sep < 0 ? kTriggerPair : 0;
    bool moving = (ea.body && !ea.body->isKinematic) || (eb.body && !eb.body->isKinematic);
    if (moving && sep < kContactOffset && VerticalSeparation(ea.shape, eb.shape) < kContactOffset) return kContactPair;
    return 0;
}

void Physics::FindPairs() {
    _current.clear();
    const Layers& layers = Engine::Current().GetLayers();
    auto consider = [this, &layers](uint32_t i, uint32_t j) {
        uint32_t a = std::min(i, j), b = std::max(i, j);
        if (uint8_t kind = Classify(a, b, layers)) _current.push_back({Key(a, b), kind});
    };
    _bodyGrid.ForEachPair([&](uint32_t i, uint32_t j) {
        if (_colliders[i].body != _colliders[j].body) consider(i, j);  // not one body's own colliders
    });
    // Against the settled statics: each collider of a body tests its near ones, as the grids
    // would pair their boxes.
    const float m = kContactOffset * 0.5f;
    for (BodyEntry& body : _bodies)
        for (size_t k = 0; k < body.colliders.size(); ++k) {
            const uint32_t i = body.colliders[k];
            const ColliderShape& s = _colliders[i].shape;
            if (!s.valid) continue;
            const float minX = s.minX - m, minZ = s.minZ - m, maxX = s.maxX + m, maxZ = s.maxZ + m;
            for (uint32_t j : Near(body.near[k], s)) {
                const ColliderEntry& e = _colliders[j];
                if (e.restless) continue;
                if ((e.shape.minX - m <= maxX) & (minX <= e.shape.maxX + m) & (e.shape.minZ - m <= maxZ) & (minZ <= e.shape.maxZ + m))
                    consider(i, j);
            }
        }
    if (!_restless.empty()) _bodyGrid.ForEachPairWith(_restlessGrid, consider);
    SortPairs();
}

// Pairs come out of the grid in bucket order; events go out in slot order (keys are unique, so
// any sort gives the one order). A radix sort over the bytes the slots use: thousands of pairs
// every step make a comparison sort show; a handful are sorted faster by comparing.
void Physics::SortPairs() {
    if (_current.size() <= 64) {
        std::sort(_current.begin(), _current.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
        return;
    }
    int bytes = 1;
    while (bytes < 4 && (_colliders.size() >> (8 * bytes)) != 0) ++bytes;
    _sortScratch.resize(_current.size());
    for (int half = 0; half < 2; ++half)
        for (int byte = 0; byte < bytes; ++byte) {
            int shift = 32 * half + 8 * byte;
            uint32_t counts[257] = {};
            for (const Pair& p : _current) ++counts[((p.key >> shift) & 0xFF) + 1];
            for (int k = 0; k < 256; ++k) counts[k + 1] += counts[k];
            for (const Pair& p : _current) _sortScratch[counts[(p.key >> shift) & 0xFF]++] = p;
            _current.swap(_sortScratch);
        }
}

void Physics::Deliver(const std::vector<Pair>& prev, const std::vector<Pair>& now) {
    std::vector<Pair>& exits = _events[0];
    std::vector<Pair>& enters = _events[1];
    std::vector<Pair>& stays = _events[2];
    std::vector<Pair>& contacts = _events[3];
    for (auto& list : _events) list.clear();
    size_t i = 0, j = 0;
    auto ended = [&](const Pair& p) {
        if (p.kind == kTriggerPair) exits.push_back(p);
    };
    auto started = [&](const Pair& p) {
        if (p.kind == kTriggerPair) enters.push_back(p);
        else contacts.push_back(p);
    };
    while (i < prev.size() || j < now.size()) {
        if (j == now.size() || (i < prev.size() && prev[i].key < now[j].key)) {
            ended(prev[i++]);
        } else if (i == prev.size() || now[j].key < prev[i].key) {
            started(now[j++]);
        } else {
            if (prev[i].kind == now[j].kind) {
                if (now[j].kind == kTriggerPair) stays.push_back(now[j]);
            } else {
                ended(prev[i]);
                started(now[j]);
            }
            ++i;
            ++j;
        }
    }
    for (const Pair& p : exits) {
        SendTrigger(p.A(), p.B(), Event::Exit);
        SendTrigger(p.B(), p.A(), Event::Exit);
    }
    for (const Pair& p : enters) {
        SendTrigger(p.A(), p.B(), Event::Enter);
        SendTrigger(p.B(), p.A(), Event::Enter);
    }
    for (const Pair& p : stays) {
        SendTrigger(p.A(), p.B(), Event::Stay);
        SendTrigger(p.B(), p.A(), Event::Stay);
    }
    for (const Pair& p : contacts) {
        SendCollision(p.A(), p.B());
        SendCollision(p.B(), p.A());
    }
}

// Calls call(component, otherCollider) for the receivers of self's events, while both colliders
// still take part: a handler may disable, deactivate or destroy either of them.
template <class F>
void Physics::Notify(uint32_t self, uint32_t other, uint8_t contactEvent, F&& call) {
    auto alive = [&] { return _colliders[self].collider && _colliders[other].collider; };
    if (!alive()) return;
    SceneObject* own = &_colliders[self].collider->Owner();
    auto notifyObject = [&](SceneObject& object) {
        if (!(object.HeardContacts() & contactEvent)) return;
        for (size_t k = 0; alive() && k < object.Components().size(); ++k) {
            Component* c = object.Components()[k].get();
            if (c->HearsContact(static_cast<Component::ContactEvent>(contactEvent)) && c->IsLive() && c->Enabled() && object.ActiveInHierarchy())
                call(*c, *_colliders[other].collider);
        }
    };
    notifyObject(*own);
    if (!alive()) return;
    Rigidbody* body = _colliders[self].body;
    if (body && &body->Owner() != own) notifyObject(body->Owner());
}

void Physics::SendTrigger(uint32_t self, uint32_t other, Event event) {
    const Component::ContactEvent heard = event == Event::Enter  ? Component::TriggerEnterEvent
                                          : event == Event::Stay ? Component::TriggerStayEvent
                                                                 : Component::TriggerExitEvent;
    Notify(self, other, heard, [event](Component& c, Collider& o) {
        switch (event) {
            case Event::Enter: GuardCallback(c, "OnTriggerEnter", [&] { c.InvokeTriggerEnter(o); }); break;
            case Event::Stay: GuardCallback(c, "OnTriggerStay", [&] { c.InvokeTriggerStay(o); }); break;
            case Event::Exit: GuardCallback(c, "OnTriggerExit", [&] { c.InvokeTriggerExit(o); }); break;
        }
    });
}

void Physics::SendCollision(uint32_t self, uint32_t other) {
    if (!_colliders[self].collider || !_colliders[other].collider) return;
    const ColliderEntry& a = _colliders[self];
    const ColliderEntry& b = _colliders[other];
    Collision info;
    info.collider = b.collider;
    info.rigidbody = b.body;
    Vec2 n;
    float sep = FootprintSeparation(a.shape, b.shape, n);
    info.normal = {n.x, 0, n.y};
    info.point = ContactPoint(a.shape, b.shape, n, sep);
    Vec3 va = a.body ? _bodies[a.body->_slot].stepVelocity : Vec3{};
    Vec3 vb = b.body ? _bodies[b.body->_slot].stepVelocity : Vec3{};
    info.relativeVelocity = va - vb;
    Notify(self, other, Component::CollisionEnterEvent, [&info](Component& c, Collider&) {
        GuardCallback(c, "OnCollisionEnter", [&] { c.InvokeCollisionEnter(info); });
    });
}

// ── queries ──────────────────────────────────────────────────────────────────────────────────

bool Physics::Raycast(const Ray& rayIn, float maxDistance, LayerMask mask, RaycastHit& hit, bool includeTriggers) {
    float length = rayIn.direction.Length();
    if (!(length > 1e-9f) || !std::isfinite(length) || !Finite(rayIn.origin) || !(maxDistance >= 0)) return false;
    Ray ray{rayIn.origin, rayIn.direction / length};
    uint32_t best = kNone;
    float bestDistance = maxDistance;
    Vec3 bestNormal;
    for (uint32_t i = 0; i < _colliders.size(); ++i) {
        if (!_colliders[i].collider) continue;
        const Collider& c = *_colliders[i].collider;
        int layer = c.Owner().Layer();
        if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
        if (c.isTrigger && !includeTriggers) continue;
        Sync(i);
        const ColliderShape& s = _colliders[i].shape;
        if (!s.valid || !BoundsHit(s, ray, bestDistance)) continue;
        Vec3 normal;
        auto t = RaycastShape(s, ray, normal);
        if (!t || *t > bestDistance || (best != kNone && *t == bestDistance)) continue;
        best = i;
        bestDistance = *t;
        bestNormal = normal;
    }
    Transform::RenewNotices();  // the syncs above cleared flags
    if (best == kNone) return false;
    hit.collider = _colliders[best].collider;
    hit.rigidbody = _colliders[best].body;
    hit.transform = &hit.collider->GetTransform();
    hit.distance = bestDistance;
    hit.point = ray.GetPoint(bestDistance);
    hit.normal = bestNormal;
    return true;
}

}  // namespace engine
