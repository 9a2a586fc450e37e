/*
 * Forwards crash-reporting calls to static methods of the Java Crashlytics class. The public
 * methods pack their arguments and go through CallStatic, the one place that names that class.
 * They store nothing here and return nothing, so a caller gets no result to check.
 */
#include "framework/native/AndroidFirebaseCrashlyticsService.h"

#include "platform/NativeBridge.h"

namespace TLSDK::FirebaseCrashlytics::Android {

void AndroidFirebaseCrashlyticsService::CallStatic(const char* method, const platform::NativeArgs& args) {
    platform::NativeBridge::CallStatic(FirebaseCrashlyticsJavaClass, method, args);
}

// The four overloads call the same Java method name and differ in the type of the second argument,
// which is passed on as text, integer, float or boolean without conversion to text.
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, const std::string& value) {
    CallStatic("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, int32_t value) {
    CallStatic("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, float value) {
    CallStatic("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, bool value) {
    CallStatic("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::LogMessage(const std::string& message) { CallStatic("logMessage", {message}); }
void AndroidFirebaseCrashlyticsService::SetUserId(const std::string& identifier) { CallStatic("setUserId", {identifier}); }
void AndroidFirebaseCrashlyticsService::LogException(const std::exception& exception) {
    // Just the text of what() is passed on; the exception's type and origin do not reach the Java
    // side.
    CallStatic("logException", {std::string(exception.what())});
}
void AndroidFirebaseCrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
    CallStatic("setCrashlyticsCollectionEnabled", {enabled});
}
// Calls the Java side's crash test, so it has no place in a normal run.
void AndroidFirebaseCrashlyticsService::CrashlyticsCrash() { CallStatic("crashTest"); }

}  // namespace TLSDK::FirebaseCrashlytics::Android
