#pragma once
#include <memory>
#include <string>

#include "platform/INativePlatform.h"
#include "platform/NativeValue.h"

namespace platform {

class StandInPlatform;

// The app's way to the native side, process-wide: Java-like classes by name, objects by handle,
// interface proxies, and messages from native code to named scene objects. A failed call (an
// unknown class or method, a thrown exception) is logged as an error and yields null, as a
// missing Java class would throw in the native layer. Safe from any thread.
class NativeBridge {
public:
    static NativeValue CallStatic(const std::string& className, const std::string& method, const NativeArgs& args = {});
    static NativeValue Call(NativeHandle object, const std::string& method, const NativeArgs& args = {});
    static NativeValue GetStatic(const std::string& className, const std::string& field);
    static NativeValue Get(NativeHandle object, const std::string& field);
    static void Release(NativeHandle object);
    // A new object of the class (its constructor, the static method "<init>"); null when refused.
    static NativeHandle New(const std::string& className, const NativeArgs& args = {});
    // A native object implementing interfaceName whose methods call handler, from any thread.
    static NativeHandle CreateProxy(const std::string& interfaceName, ProxyHandler handler);

    // Native code to the app: queued from any thread and delivered on the main thread between
    // frames to the components of the scene object with that name; dropped when there is none.
    static void PostMessage(std::string objectName, std::string method, std::string argument);

    static std::shared_ptr<INativePlatform> Platform();
    // Injects another native side; null goes back to the stand-ins.
    static void SetPlatform(std::shared_ptr<INativePlatform> platform);
    // The stand-in classes and objects (the default native side).
    static StandInPlatform& StandIns();
    // Back to an empty stand-in platform (tests).
    static void Reset();
};

}  // namespace platform
