/*
 * Describes the native services to the type registry as pairs: an interface based on ICoreService,
 * then the Android class that implements it.
 */
#include "framework/native/NativeServiceTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/core/CoreTypes.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/native/AndroidFirebaseCrashlyticsService.h"
#include "framework/native/AndroidFirebaseMessagingService.h"

namespace Strova::Native {

void RegisterNativeServiceTypes() {
    // The core types go in first, since the interfaces below name ICoreService as their base.
    RegisterCoreTypes();
    auto& r = engine::TypeRegistry::Global();
    // The identifying attribute sits on the interface and not on the implementation. A new service
    // needs both registrations, with the interface ahead of the class that names it as base.
    r.Register<IFirebaseCrashlyticsService, ICoreService>("Strova.Native.IFirebaseCrashlyticsService", {},
                                                          ServiceAttributes().ServiceIdentifyingType());
    r.Register<TLSDK::FirebaseCrashlytics::Android::AndroidFirebaseCrashlyticsService, IFirebaseCrashlyticsService>(
        "TLSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService");
    r.Register<IFirebaseMessagingService, ICoreService>("Strova.Native.IFirebaseMessagingService", {},
                                                        ServiceAttributes().ServiceIdentifyingType());
    r.Register<TLSDK::FirebaseMessaging::Android::AndroidFirebaseMessagingService, IFirebaseMessagingService>(
        "TLSDK.FirebaseMessaging.Android.AndroidFirebaseMessagingService");
}

}  // namespace Strova::Native
