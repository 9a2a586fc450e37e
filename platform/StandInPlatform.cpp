#include "platform/StandInPlatform.h"

#include <exception>
#include <utility>

#include "engine/Console.h"
#include "platform/Journal.h"

namespace platform {
namespace {
template <class F>
NativeResult Invoke(const std::string& where, F&& fn) {
    try {
        return {fn(), {}};
    } catch (const std::exception& e) {
        return NativeResult::Fail(where + " threw: " + e.what());
    } catch (...) {
        return NativeResult::Fail(where + " threw an unknown exception");
    }
}

// A call that cannot be made: journaled with its error, then failed.
NativeResult Refused(const std::string& className, const std::string& method, const NativeArgs& args,
                     const std::string& error) {
    Journal::Record(className, method, args, error);
    return NativeResult::Fail(error);
}

// A call that can be made: journaled, then run with what it throws caught.
template <class F>
NativeResult Journaled(const std::string& className, const std::string& method, const NativeArgs& args, F&& fn,
                       const NativeArgs* shown = nullptr) {
    // Recorded before the method runs, so a call stands in the journal ahead of the calls its
    // method makes, and is there even when the method throws.
    Journal::Record(className, method, shown ? *shown : args);
    return Invoke(className + "." + method, std::forward<F>(fn));
}

std::string HandleText(NativeHandle h) { return std::to_string(h.id); }
}  // namespace

void StandInPlatform::Register(std::shared_ptr<const NativeClass> cls) {
    if (!cls) return;
    std::lock_guard lock(_mutex);
    // std::move is only a cast here; the pointer is moved in the assignment itself, after Name()
    // has been read.
    _classes[cls->Name()] = std::move(cls);
}

void StandInPlatform::Unregister(std::string_view className) {
    std::lock_guard lock(_mutex);
    auto it = _classes.find(className);
    if (it != _classes.end()) _classes.erase(it);
}

bool StandInPlatform::IsRegistered(std::string_view className) const { return FindClass(className) != nullptr; }

std::shared_ptr<const NativeClass> StandInPlatform::FindClass(std::string_view name) const {
    std::lock_guard lock(_mutex);
    auto it = _classes.find(name);
    return it == _classes.end() ? nullptr : it->second;
}

// Copies the entry instead of returning a pointer into the map, which another thread could erase
// as soon as the lock is gone.
bool StandInPlatform::FindEntry(NativeHandle handle, Entry& out) const {
    std::lock_guard lock(_mutex);
    auto it = _objects.find(handle.id);
    if (it == _objects.end()) return false;
    out = it->second;
    return true;
}

NativeHandle StandInPlatform::Add(Entry entry) {
    // Ids start at 1 and count up, even across Reset, so an old handle doesn't come to name a
    // newer object.
    NativeHandle h{_nextHandle.fetch_add(1)};
    std::lock_guard lock(_mutex);
    _objects.emplace(h.id, std::move(entry));
    return h;
}

NativeHandle StandInPlatform::Wrap(std::shared_ptr<NativeObject> object) {
    if (!object) return {};
    return Add(Entry{std::move(object), nullptr, {}});
}

std::shared_ptr<NativeObject> StandInPlatform::Unwrap(NativeHandle handle) const {
    Entry e;
    return FindEntry(handle, e) ? e.object : nullptr;
}

size_t StandInPlatform::LiveHandles() const {
    std::lock_guard lock(_mutex);
    return _objects.size();
}

void StandInPlatform::Reset() {
    // These locals are declared outside the inner block, so they take over the contents under the
    // lock and are destroyed after it is released.
    std::map<std::string, std::shared_ptr<const NativeClass>, std::less<>> classes;
    std::map<uint64_t, Entry> objects;
    {
        std::lock_guard lock(_mutex);
        classes.swap(_classes);
        objects.swap(_objects);
    }
    // Destroyed outside the lock: a stand-in's destructor may use the bridge.
}

NativeResult StandInPlatform::CallStatic(const std::string& className, const std::string& method,
                                         const NativeArgs& args) {
    auto cls = FindClass(className);
    if (!cls) return Refused(className, method, args, "java.lang.ClassNotFoundException: " + className);
    // fn points into the class, and cls keeps that class alive during the call even if it is
    // replaced or unregistered meanwhile.
    const NativeClass::Method* fn = cls->FindStatic(method);
    if (!fn)
        return Refused(className, method, args,
                       "java.lang.NoSuchMethodError: no static method \"" + method + "\" in class " + className);
    return Journaled(className, method, args, [&] { return (*fn)(args); });
}

NativeResult StandInPlatform::Call(NativeHandle object, const std::string& method, const NativeArgs& args) {
    // A null or unknown handle fails without a journal entry, as there is no class name to record
    // it under.
    if (!object) return NativeResult::Fail("java.lang.NullPointerException: " + method + " called on a null object");
    // This copy shares ownership, so a method may release its own handle while it runs without
    // destroying its object.
    Entry e;
    if (!FindEntry(object, e)) return NativeResult::Fail("invalid native handle " + HandleText(object) + " (released?)");
    // Calls into the app's proxies are not journaled, but what the handler throws is still caught
    // and returned as a failure.
    if (e.proxy) return Invoke("proxy " + e.interfaceName + "." + method, [&] { return (*e.proxy)(method, args); });
    const std::string& className = e.object->ClassName();
    const NativeObject::Method* fn = e.object->FindMethod(method);
    if (!fn)
        return Refused(className, method, args,
                       "java.lang.NoSuchMethodError: no method \"" + method + "\" in class " + className);
    // The object chooses which arguments the journal shows; the method itself still gets the real
    // ones.
    NativeArgs shown = e.object->JournalArgs(method, args);
    return Journaled(className, method, args, [&] { return (*fn)(args); }, &shown);
}

NativeResult StandInPlatform::GetStatic(const std::string& className, const std::string& field) {
    auto cls = FindClass(className);
    if (!cls) return NativeResult::Fail("java.lang.ClassNotFoundException: " + className);
    const NativeClass::Getter* get = cls->FindField(field);
    if (!get) return NativeResult::Fail("java.lang.NoSuchFieldError: no static field \"" + field + "\" in class " + className);
    // Static fields are read through a getter that may run code, hence Invoke. Field reads are not
    // journaled, whether they succeed or fail.
    return Invoke(className + "." + field, [&] { return (*get)(); });
}

NativeResult StandInPlatform::GetField(NativeHandle object, const std::string& field) {
    if (!object) return NativeResult::Fail("java.lang.NullPointerException: field " + field + " read on a null object");
    Entry e;
    // A proxy handle ends here too: it has no object and therefore no fields.
    if (!FindEntry(object, e) || !e.object)
        return NativeResult::Fail("invalid native handle " + HandleText(object) + " for field " + field);
    const NativeValue* v = e.object->FindField(field);
    if (!v) return NativeResult::Fail("java.lang.NoSuchFieldError: no field \"" + field + "\" in class " + e.object->ClassName());
    return {*v, {}};
}

void StandInPlatform::Release(NativeHandle object) {
    // Must be declared before the lock: locals are destroyed in reverse order, so the object dies
    // after the mutex is unlocked and its destructor may call the bridge.
    Entry dropped;
    std::lock_guard lock(_mutex);
    auto it = _objects.find(object.id);
    if (it == _objects.end()) {
        if (object) engine::Console::Warning("Release of unknown native handle " + HandleText(object));
        return;
    }
    dropped = std::move(it->second);
    _objects.erase(it);
}

NativeHandle StandInPlatform::CreateProxy(const std::string& interfaceName, ProxyHandler handler) {
    // An empty handler gets a default handle and no table entry, so Call can rely on a stored
    // proxy being callable.
    if (!handler) return {};
    return Add(Entry{nullptr, std::make_shared<const ProxyHandler>(std::move(handler)), interfaceName});
}

}  // namespace platform
