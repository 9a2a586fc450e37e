#pragma once
#include <cstdint>
#include <vector>

#include "engine/ColliderShape.h"
#include "engine/Collision.h"
#include "engine/Geometry.h"
#include "engine/Layers.h"
#include "engine/SpatialGrid.h"
#include "engine/StableFlags.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;
class Transform;

// Planar physics in the ground plane (x/z) with boxes and circles.
//
// Each step (after every OnPhysicsStep): bodies take their MovePosition / MoveRotation, and the
// non-kinematic ones their forces, gravity and velocity; non-kinematic bodies are pushed out of
// the solid colliders they overlap (along the plane, or up / down when that is the shorter way
// out, which lets falling pieces land on boxes; bodies with gravity rest on the ground height);
// then trigger exits, enters and stays and collision enters are raised, each list in the order
// the colliders registered.
//
// Rules:
// - Trigger overlaps are planar: heights are ignored. Solid contacts (blocking, collision enter)
//   also need the vertical spans to meet, so a piece can pass above a box.
// - A pair reports only when one side has a body, the two sides belong to different bodies and
//   their layers interact. Trigger pairs: enter on the step the overlap starts, stay on every
//   later step while it lasts (bodies never sleep), exit on the step it ends. Solid pairs with at
//   least one non-kinematic body: collision enter when they start touching.
// - A collider that stops taking part (disabled, object deactivated, destroyed) is forgotten
//   without an exit, on both sides, unless SetExitsOnDisable(true); one that starts taking part
//   over an overlap gets an enter at the next step. A deferred destroy takes the collider out at
//   the end of the frame, so later steps of the same frame still see it.
// - Events reach the enabled components of the collider's own object, then, when its body is on
//   another (ancestor) object, those of the body's object. The argument is the other collider.
//   One event per collider pair: a body with two child colliders inside one trigger hears two
//   enters, one for each. A handler may disable, deactivate or destroy anything; events of a pair
//   that lost a side stop at once.
class Physics {
public:
    static constexpr LayerMask AllLayers = 0xFFFFFFFFu;
    static constexpr LayerMask DefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    static Physics& Current();

    // One fixed step; the engine calls it in the physics phase.
    void RunStep();

    // Closest collider on the ray within maxDistance (infinity for no limit) on a layer of the
    // mask; on a tie the one registered first. Triggers count unless includeTriggers is false.
    // Boxes are solid boxes, circles spheres or vertical capsules; a ray starting inside a
    // collider does not hit it. Sees the transforms as they are now, not as of the last step.
    bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit, bool includeTriggers = true);

    Vec3 Gravity() const { return _gravity; }
    void SetGravity(Vec3 g) { _gravity = g; }
    // Non-kinematic bodies with gravity do not sink below this height.
    float GroundHeight() const { return _groundHeight; }
    void SetGroundHeight(float y) { _groundHeight = y; }
    // Off by default: leaving colliders are forgotten silently. On: they send the exits of their
    // trigger overlaps at once, as they leave.
    bool ExitsOnDisable() const { return _exitsOnDisable; }
    void SetExitsOnDisable(bool on) { _exitsOnDisable = on; }
    float CellSize() const { return _staticGrid.CellSize(); }
    void SetCellSize(float size);
    size_t ColliderCount() const;

    // Colliders and bodies report here as they start and stop taking part.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);

private:
    // What the step looks at for every collider comes first: one cache line of it.
    struct ColliderEntry {
        Collider* collider = nullptr;  // null once it left
        const Transform* transform = nullptr;
        Vec3 center, dims;             // the collider's fields the shape was made from
        bool computed = false;
        bool bodyKnown = false;
        bool leaving = false;          // sending its exits before it leaves
        bool rejoin = false;           // enabled again while leaving
        bool restless = false;         // a static that moved: in the restless grid, not the settled one
        Rigidbody* body = nullptr;
        uint64_t shapeStamp = 0;       // transform stamp the shape is current with
        uint64_t bodyStamp = 0;        // transform stamp when the body was looked up
        uint64_t restlessStep = 0;     // the step it last moved in
        ColliderShape shape;
    };
    // The settled statics around one collider of a body, looked up in the settled grid for a box
    // a little larger than the collider's: while the collider stays inside that box and the grid
    // is the same, its neighbours are among these, and the grid is not asked again.
    struct NearStatics {
        float minX = 0, minZ = 0, maxX = -1, maxZ = -1;
        uint64_t gridVersion = 0;  // 0: none looked up yet
        std::vector<uint32_t> slots;
    };
    struct BodyEntry {
        Rigidbody* body = nullptr;
        Vec3 lastPosition;             // at the end of the last step
        Vec3 stepVelocity;             // this step's move over the step time
        std::vector<uint32_t> colliders;
        std::vector<NearStatics> near;  // one for each of the colliders
    };
    struct Pair {
        uint64_t key;  // lower slot in the high half
        uint8_t kind;
        uint32_t A() const { return static_cast<uint32_t>(key >> 32); }
        uint32_t B() const { return static_cast<uint32_t>(key); }
    };
    enum class Event { Enter, Stay, Exit };

    void Compact();
    void MoveBodies(float dt);
    void Sync(uint32_t slot);
    void BuildGrids(bool staticToo);
    void BuildBodyGrid();
    const std::vector<uint32_t>& Near(NearStatics& near, const ColliderShape& shape);
    void Gather(NearStatics& near, const ColliderShape& shape, float margin);
    bool ResolveBlocking();
    void MoveBody(BodyEntry& body, Vec3 delta);
    void FindPairs();
    void SortPairs();
    uint8_t Classify(uint32_t a, uint32_t b, const Layers& layers) const;
    void Deliver(const std::vector<Pair>& prev, const std::vector<Pair>& now);
    void SendTrigger(uint32_t self, uint32_t other, Event event);
    void SendCollision(uint32_t self, uint32_t other);
    template <class F> void Notify(uint32_t self, uint32_t other, uint8_t contactEvent, F&& call);
    bool IsRegistered(const Rigidbody* b) const;

    std::vector<ColliderEntry> _colliders;  // registration order; holes until the next step
    // Per slot: the collider's pose or fields changed, or its body is to be looked up. Colliders
    // point at their flag (Component::WatchPose), so these never move.
    StableFlags _changed;
    std::vector<BodyEntry> _bodies;         // registration order; holes until the next step
    std::vector<Pair> _pairs;               // the last step's, sorted
    std::vector<Pair> _current;
    std::vector<Pair> _sortScratch;
    std::vector<Pair> _events[4];           // this step's exits, enters, stays and collision enters
    std::vector<uint32_t> _candidates;
    std::vector<uint32_t> _bodySlots;       // the colliders that have a body, in slot order
    bool _bodyListsStale = true;            // _bodySlots and the bodies' lists are to be made again
    SpatialGrid _staticGrid;                // colliders without a body, rebuilt when the set changes
    uint64_t _staticGridVersion = 1;        // a new number at every rebuild
    SpatialGrid _restlessGrid;              // statics that moved lately, rebuilt every step
    SpatialGrid _bodyGrid;                  // colliders of bodies, rebuilt every step
    std::vector<uint32_t> _restless;        // slots of the restless statics
    uint64_t _stepCount = 0;
    bool _colliderHoles = false;
    bool _bodyHoles = false;
    bool _staticDirty = true;
    Vec3 _gravity{0, -9.81f, 0};
    float _groundHeight = 0;
    float _stepTime = 0.02f;
    bool _exitsOnDisable = false;
};

}  // namespace engine
