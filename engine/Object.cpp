#include "engine/Object.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace engine {

// Slots live in chunks that never move (nor are freed: the table lives as long as the process),
// so lookups (every Ref read) take no lock: a slot's object and generation are atomics, written
// under the mutex by Add and Remove only.
class ObjectTable {
public:
    static ObjectTable& Get() {
        static ObjectTable t;
        return t;
    }
    ObjectId Add(Object* o) {
        std::lock_guard lock(_mutex);
        uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = _used.load(std::memory_order_relaxed);
            if (index >= MaxChunks * ChunkSize) throw std::length_error("too many objects");
            auto& chunk = _chunks[index / ChunkSize];
            if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Slot[ChunkSize], std::memory_order_release);
            _used.store(index + 1, std::memory_order_release);
        }
        Slot& slot = At(index);
        slot.obj.store(o, std::memory_order_release);
        return {index, slot.generation.load(std::memory_order_relaxed)};
    }
    void Remove(ObjectId id) {
        std::lock_guard lock(_mutex);
        if (id.index >= _used.load(std::memory_order_relaxed)) return;
        Slot& slot = At(id.index);
        if (slot.generation.load(std::memory_order_relaxed) != id.generation) return;
        slot.obj.store(nullptr, std::memory_order_release);
        slot.generation.store(id.generation + 1, std::memory_order_release);
        _free.push_back(id.index);
    }
    Object* Find(ObjectId id) const {
        if (id.index >= _used.load(std::memory_order_acquire)) return nullptr;
        const Slot& slot = At(id.index);
        if (slot.generation.load(std::memory_order_acquire) != id.generation) return nullptr;
        Object* o = slot.obj.load(std::memory_order_acquire);
        // Removed (and perhaps reused) meanwhile: the generation moved on.
        return slot.generation.load(std::memory_order_acquire) == id.generation ? o : nullptr;
    }

private:
    static constexpr uint32_t ChunkSize = 4096;
    static constexpr uint32_t MaxChunks = 4096;
    struct Slot {
        std::atomic<Object*> obj{nullptr};
        std::atomic<uint32_t> generation{1};
    };
    Slot& At(uint32_t index) const {
        return _chunks[index / ChunkSize].load(std::memory_order_acquire)[index % ChunkSize];
    }
    std::mutex _mutex;
    std::atomic<Slot*> _chunks[MaxChunks] = {};
    std::atomic<uint32_t> _used{0};
    std::vector<uint32_t> _free;
};

Object::Object() : _id(ObjectTable::Get().Add(this)) {}
Object::Object(const Object&) : _id(ObjectTable::Get().Add(this)) {}
Object::~Object() { ObjectTable::Get().Remove(_id); }
bool Object::IsAlive() const { return ObjectTable::Get().Find(_id) == this; }
Object* Object::Find(ObjectId id) { return ObjectTable::Get().Find(id); }
void Object::MarkDestroyed() { ObjectTable::Get().Remove(_id); }

namespace {
thread_local RefBase::CloneScope* currentScope = nullptr;
}

RefBase::CloneScope::CloneScope() : previous(currentScope) { currentScope = this; }
RefBase::CloneScope::~CloneScope() { currentScope = previous; }

RefBase::RefBase(const RefBase& o) : _obj(o._obj), _id(o._id) {
    if (currentScope) currentScope->refs.push_back(this);
}

RefBase::~RefBase() {
    // A temporary copied during a clone must not be remapped after it is gone.
    if (!currentScope) return;
    auto& refs = currentScope->refs;
    for (size_t i = refs.size(); i-- > 0;) {
        if (refs[i] == this) {
            refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace engine
