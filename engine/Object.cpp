#include "engine/Object.h"

#include <mutex>

namespace engine {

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
            index = static_cast<uint32_t>(_slots.size());
            _slots.push_back({});
        }
        _slots[index].obj = o;
        return {index, _slots[index].generation};
    }
    void Remove(ObjectId id) {
        std::lock_guard lock(_mutex);
        if (id.index >= _slots.size() || _slots[id.index].generation != id.generation) return;
        _slots[id.index].obj = nullptr;
        _slots[id.index].generation++;
        _free.push_back(id.index);
    }
    Object* Find(ObjectId id) {
        std::lock_guard lock(_mutex);
        if (id.index >= _slots.size()) return nullptr;
        const Slot& s = _slots[id.index];
        return s.generation == id.generation ? s.obj : nullptr;
    }

private:
    struct Slot {
        Object* obj = nullptr;
        uint32_t generation = 1;
    };
    std::mutex _mutex;
    std::vector<Slot> _slots;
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
