/*
 * Runs the shared service lifecycle around the subclass's Start and Stop, raising events before
 * and after each.
 */
#include "framework/native/NativeService.h"

#include "framework/core/logger/Log.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova::Native {

std::string NativeService::ClassName() const { return Utility::ReflectionUtility::GetTypeName(*this); }

void NativeService::Initialize() {
    Log::InfoFormat("{0}::Initialize", ClassName());
    if (_isInitialized) {
        Log::ErrorFormat("Cannot initialize service of type '{0}'. It's already initialized.", ClassName());
        return;
    }
    _willInitialize.Raise();
    Start();
    // Has no effect if Start already led to Succeed, so success is announced once per start.
    Succeed();
}

void NativeService::Succeed() {
    if (_isInitialized) return;
    // Set before the event, so handlers already see the service as initialised.
    _isInitialized = true;
    _initializationSucceeded.Raise();
}

void NativeService::Deinitialize() {
    Log::InfoFormat("{0}::Deinitialize", ClassName());
    if (!_isInitialized) {
        Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.", ClassName());
        return;
    }
    _willDeinitialize.Raise();
    Stop();
    // Cleared after Stop, which therefore still runs with IsInitialized true.
    _isInitialized = false;
    _deinitialized.Raise();
}

}  // namespace Strova::Native
