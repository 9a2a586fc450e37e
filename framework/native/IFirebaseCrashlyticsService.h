#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "framework/core/ICoreService.h"

namespace Strova::Native {

// The native crash-reporting plugin as a framework service.
class IFirebaseCrashlyticsService : public virtual ICoreService, public virtual IAsyncCoreService {
public:
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void SetCustomKey(const std::string& key, int32_t value) = 0;
    virtual void SetCustomKey(const std::string& key, float value) = 0;
    virtual void SetCustomKey(const std::string& key, bool value) = 0;
    virtual void LogMessage(const std::string& message) = 0;
    virtual void SetUserId(const std::string& identifier) = 0;
    virtual void LogException(const std::exception& exception) = 0;
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
    // A deliberate test crash of the native side.
    virtual void CrashlyticsCrash() = 0;
};

}  // namespace Strova::Native
