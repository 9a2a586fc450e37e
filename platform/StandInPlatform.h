#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/INativePlatform.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"

namespace platform {

// The native side as it exists here: stand-in classes registered by name, the objects they hand
// out and the app's interface proxies, all by handle. Every call that reaches a stand-in class or
// object is journaled, a failed one with its error. Safe from any thread; stand-in code runs
// outside the platform's lock, so it may call back into the bridge.
class StandInPlatform : public INativePlatform {
public:
    // Replaces a class of the same name.
    void Register(std::shared_ptr<const NativeClass> cls);
    void Unregister(std::string_view className);
    bool IsRegistered(std::string_view className) const;

    // A new handle to the object; the app releases it through the bridge.
    NativeHandle Wrap(std::shared_ptr<NativeObject> object);
    // The object behind a handle (null for a proxy or a released handle).
    std::shared_ptr<NativeObject> Unwrap(NativeHandle handle) const;
    size_t LiveHandles() const;
    // Forgets every class and handle.
    void Reset();

    NativeResult CallStatic(const std::string& className, const std::string& method, const NativeArgs& args) override;
    // On a proxy handle this calls the app's handler (the native side calling the app).
    NativeResult Call(NativeHandle object, const std::string& method, const NativeArgs& args) override;
    NativeResult GetStatic(const std::string& className, const std::string& field) override;
    NativeResult GetField(NativeHandle object, const std::string& field) override;
    void Release(NativeHandle object) override;
    NativeHandle CreateProxy(const std::string& interfaceName, ProxyHandler handler) override;

private:
    struct Entry {
        std::shared_ptr<NativeObject> object;
        std::shared_ptr<const ProxyHandler> proxy;
        std::string interfaceName;
    };
    std::shared_ptr<const NativeClass> FindClass(std::string_view name) const;
    bool FindEntry(NativeHandle handle, Entry& out) const;
    NativeHandle Add(Entry entry);

    mutable std::mutex _mutex;
    std::map<std::string, std::shared_ptr<const NativeClass>, std::less<>> _classes;
    std::map<uint64_t, Entry> _objects;
    std::atomic<uint64_t> _nextHandle{1};
};

}  // namespace platform
