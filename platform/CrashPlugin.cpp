#include "platform/CrashPlugin.h"

#include <memory>

#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/StandInPlatform.h"

namespace platform {

void CrashPlugin::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    for (const char* method :
         {"setCustomKey", "logMessage", "setUserId", "logException", "setCrashlyticsCollectionEnabled", "crashTest"})
        cls->AddStatic(method, [](const NativeArgs&) { return NativeValue(); });
    // The move may leave cls empty, so add further methods before this.
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
