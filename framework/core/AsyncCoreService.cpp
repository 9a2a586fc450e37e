/*
 * Guards the start and stop of an asynchronous service and raises its events. Initialize and
 * Deinitialize announce the step and hand over to the subclass, which reports back later.
 */
#include "framework/core/AsyncCoreService.h"

#include "framework/core/logger/Log.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova {

void AsyncCoreService::Initialize() {
    if (_isInitialized) {
        Log::ErrorFormat("Cannot initialize service of type '{0}'. It's already initialized.",
                         Utility::ReflectionUtility::GetTypeName(*this));
        return;
    }
    _willInitialize.Raise();
    BeginInitialize();
}

void AsyncCoreService::Deinitialize() {
    if (!_isInitialized) {
        Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.",
                           Utility::ReflectionUtility::GetTypeName(*this));
        return;
    }
    _willDeinitialize.Raise();
    BeginDeinitialize();
}

void AsyncCoreService::OnInitializationFinished(bool result) {
    // Stored before the events, so listeners see the new state. A failure leaves it false, and
    // Initialize may be called again.
    _isInitialized = result;
    if (result) _initializationSucceeded.Raise();
    else _initializationFailed.Raise();
}

void AsyncCoreService::OnDeinitialized() {
    _isInitialized = false;
    _deinitialized.Raise();
}

}  // namespace Strova
