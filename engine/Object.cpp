/*
 * Gives objects their identity: constructors take a slot in a shared table, and marking or
 * destruction hands it back under the next generation, so old ids stop matching. Slot changes run
 * under one mutex, while lookups use only the atomics. Separately, the innermost clone scope on a
 * thread gathers the references copied while it is open.
 */
#include "engine/Object.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace engine {

// Hands out the slots of detail::objectChunks; lookups read them without it (Object::Find).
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
            index = detail::objectSlotsUsed.load(std::memory_order_relaxed);
            if (index >= detail::ObjectMaxChunks * detail::ObjectChunkSize) throw std::length_error("too many objects");
            auto& chunk = detail::objectChunks[index / detail::ObjectChunkSize];
            if (!chunk.load(std::memory_order_relaxed))
                chunk.store(new detail::ObjectSlot[detail::ObjectChunkSize], std::memory_order_release);
            // Published only after the chunk pointer is stored, so a lookup that sees the new
            // count also finds the chunk. Index 5000 lands in chunk 1, slot 904.
            detail::objectSlotsUsed.store(index + 1, std::memory_order_release);
        }
        detail::ObjectSlot& slot = At(index);
        slot.obj.store(o, std::memory_order_release);
        return {index, slot.generation.load(std::memory_order_relaxed)};
    }
    void Remove(ObjectId id) {
        std::lock_guard lock(_mutex);
        if (id.index >= detail::objectSlotsUsed.load(std::memory_order_relaxed)) return;
        detail::ObjectSlot& slot = At(id.index);
        // MarkDestroyed and the destructor both come here: the first call moves generation 1 to 2,
        // so the second, still holding 1, returns and the slot is not freed twice.
        if (slot.generation.load(std::memory_order_relaxed) != id.generation) return;
        slot.obj.store(nullptr, std::memory_order_release);
        slot.generation.store(id.generation + 1, std::memory_order_release);
        _free.push_back(id.index);
    }

private:
    static detail::ObjectSlot& At(uint32_t index) {
        return detail::objectChunks[index / detail::ObjectChunkSize].load(std::memory_order_acquire)[index % detail::ObjectChunkSize];
    }
    std::mutex _mutex;
    std::vector<uint32_t> _free;
};

Object::Object() : _id(ObjectTable::Get().Add(this)) {}
Object::Object(const Object&) : _id(ObjectTable::Get().Add(this)) {}
Object::~Object() { ObjectTable::Get().Remove(_id); }
bool Object::IsAlive() const { return Find(_id) == this; }
void Object::MarkDestroyed() { ObjectTable::Get().Remove(_id); }

namespace {
thread_local RefBase::CloneScope* currentScope = nullptr;
}

// Scopes nest, so they must end in reverse order on the thread that opened them.
RefBase::CloneScope::CloneScope() : previous(currentScope) { currentScope = this; }
RefBase::CloneScope::~CloneScope() { currentScope = previous; }

// The cached cast is left null, so the copy casts again on first use.
RefBase::RefBase(const RefBase& o) : _obj(o._obj), _id(o._id) {
    if (currentScope) currentScope->refs.push_back(this);
}

RefBase::~RefBase() {
    // A temporary copied during a clone must not be remapped after it is gone.
    if (!currentScope) return;
    auto& refs = currentScope->refs;
    // Searches from the back, where the latest copies are.
    for (size_t i = refs.size(); i-- > 0;) {
        if (refs[i] == this) {
            refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace engine
