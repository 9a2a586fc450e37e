#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

// Generation-checked identity of a scene object or component. A destroyed object's slot gets a
// new generation, so every handle to it reads as null from then on.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    Object(const Object&);             // a copy is a new object with an identity of its own
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId Id() const { return _id; }
    // False once destroyed (or marked for destruction at the end of the frame).
    bool IsAlive() const;

    static Object* Find(ObjectId id);  // null for stale ids

protected:
    void MarkDestroyed();              // stale from now on, memory is freed later

private:
    friend class ObjectTable;
    ObjectId _id;
};

namespace detail {
// The slots behind the ids, in chunks that never move (nor are freed: they live as long as the
// process), so a lookup (every Ref read) takes no lock and no call. A slot's object and generation
// are written under the table's mutex by Object.cpp only.
struct ObjectSlot {
    std::atomic<Object*> obj{nullptr};
    std::atomic<uint32_t> generation{1};
};
inline constexpr uint32_t ObjectChunkSize = 4096;
inline constexpr uint32_t ObjectMaxChunks = 4096;
inline std::atomic<ObjectSlot*> objectChunks[ObjectMaxChunks] = {};
inline std::atomic<uint32_t> objectSlotsUsed{0};
}  // namespace detail

inline Object* Object::Find(ObjectId id) {
    if (id.index >= detail::objectSlotsUsed.load(std::memory_order_acquire)) return nullptr;
    const detail::ObjectSlot& slot =
        detail::objectChunks[id.index / detail::ObjectChunkSize].load(std::memory_order_acquire)[id.index % detail::ObjectChunkSize];
    if (slot.generation.load(std::memory_order_acquire) != id.generation) return nullptr;
    Object* o = slot.obj.load(std::memory_order_acquire);
    // Removed (and perhaps reused) meanwhile: the generation moved on.
    return slot.generation.load(std::memory_order_acquire) == id.generation ? o : nullptr;
}

// Base of Ref<T>: a remappable reference. While an Instantiate is cloning, every RefBase that is
// copy-constructed registers itself, so references inside a clone can be pointed at the clone's
// own objects without each component listing its fields.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) : _obj(o), _id(o ? o->Id() : ObjectId{}) {}
    RefBase(const RefBase& o);
    RefBase& operator=(const RefBase& o) = default;
    ~RefBase();

    Object* GetObjectBase() const { return _obj && Object::Find(_id) == _obj ? _obj : nullptr; }
    void Retarget(Object* o) {
        _obj = o;
        _id = o ? o->Id() : ObjectId{};
        _cast = nullptr;
    }
    Object* RawTarget() const { return _obj; }

    // Collects the RefBases copied on this thread while the returned guard lives.
    struct CloneScope {
        CloneScope();
        ~CloneScope();
        std::vector<RefBase*> refs;
        CloneScope* previous;
    };

protected:
    // Ref<T> of an interface: the target as a T*, once cast (the target stays the same object).
    mutable void* _cast = nullptr;

private:
    Object* _obj = nullptr;
    ObjectId _id;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(T* p) : RefBase(ToObject(p)) {}  // NOLINT: implicit on purpose, like a pointer
    Ref(T& p) : RefBase(ToObject(&p)) {}  // NOLINT

    T* Get() const {
        Object* o = GetObjectBase();
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            if (!_cast) _cast = dynamic_cast<T*>(o);
            return static_cast<T*>(_cast);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    static Object* ToObject(T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) return p;
        else return dynamic_cast<Object*>(p);
    }
};

}  // namespace engine
