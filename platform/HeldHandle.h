#pragma once
#include "platform/NativeBridge.h"
#include "platform/NativeValue.h"

namespace platform {

// A native object handle released through the bridge when it goes out of scope.
class HeldHandle {
public:
    explicit HeldHandle(const NativeValue& value) : handle(value.AsHandle()) {}
    ~HeldHandle() {
        if (handle) NativeBridge::Release(handle);
    }
    HeldHandle(const HeldHandle&) = delete;
    HeldHandle& operator=(const HeldHandle&) = delete;
    explicit operator bool() const { return static_cast<bool>(handle); }

    NativeHandle handle;
};

}  // namespace platform
