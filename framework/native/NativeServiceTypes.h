#pragma once

namespace Strova::Native {

// Registers the crash-reporting and push-messaging services with the engine's type registry, so
// Core starts them with the other framework services. Safe to call more than once; call it
// before Core starts.
void RegisterNativeServiceTypes();

}  // namespace Strova::Native
