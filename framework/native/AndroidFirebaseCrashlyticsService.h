/*
 * Declares the crash-reporting service whose overrides each forward to a static method of the
 * plugin's Java class, with CallStatic taking the method name and its arguments.
 */
#pragma once
#include "framework/native/IFirebaseCrashlyticsService.h"
#include "framework/native/NativeService.h"
#include "platform/NativeValue.h"

namespace TLSDK::FirebaseCrashlytics::Android {

// Crash reporting through the publisher's native plugin: every operation is one static call on
// its Java class.
class AndroidFirebaseCrashlyticsService : public Strova::Native::NativeService,
                                          public Strova::Native::IFirebaseCrashlyticsService {
public:
    static constexpr const char* FirebaseCrashlyticsJavaClass = "com.talvane.sdk.firebase.FCrashlytics";

    // Overloads are chosen by the value's C++ type. Pass text as a std::string: a bare string
    // literal converts to bool before it converts to std::string, so it would select the bool
    // overload. A double is ambiguous and needs a cast to float.
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void SetCustomKey(const std::string& key, int32_t value) override;
    void SetCustomKey(const std::string& key, float value) override;
    void SetCustomKey(const std::string& key, bool value) override;
    void LogMessage(const std::string& message) override;
    void SetUserId(const std::string& identifier) override;
    void LogException(const std::exception& exception) override;
    void SetCrashlyticsCollectionEnabled(bool enabled) override;
    void CrashlyticsCrash() override;

private:
    static void CallStatic(const char* method, const platform::NativeArgs& args = {});
};

}  // namespace TLSDK::FirebaseCrashlytics::Android
