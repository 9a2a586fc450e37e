#pragma once
#include <functional>
#include <string>

#include "platform/NativeValue.h"

namespace platform {

// The outcome of one native operation: a value, or the error the native side raised.
struct NativeResult {
    NativeValue value;
    std::string error;
    bool Ok() const { return error.empty(); }
    static NativeResult Fail(std::string error) { return {{}, std::move(error)}; }
};

// Implements a native interface on the app side; the native side may call it from any thread.
using ProxyHandler = std::function<NativeValue(const std::string& method, const NativeArgs& args)>;

// The native side of the bridge (Java-like classes by name, objects by handle). The stand-ins
// are the one implementation here; tests may inject another.
class INativePlatform {
public:
    virtual ~INativePlatform() = default;
    virtual NativeResult CallStatic(const std::string& className, const std::string& method, const NativeArgs& args) = 0;
    virtual NativeResult Call(NativeHandle object, const std::string& method, const NativeArgs& args) = 0;
    virtual NativeResult GetStatic(const std::string& className, const std::string& field) = 0;
    virtual NativeResult GetField(NativeHandle object, const std::string& field) = 0;
    virtual void Release(NativeHandle object) = 0;
    virtual NativeHandle CreateProxy(const std::string& interfaceName, ProxyHandler handler) = 0;
};

}  // namespace platform
