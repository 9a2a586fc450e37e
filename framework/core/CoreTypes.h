#pragma once

namespace Strova {

// Registers the framework core's classes and interfaces with the engine's type registry: the
// service contracts, the slot interfaces (with their configuration keys and default classes),
// the host services, the logger configurator, the remote configuration handler and the
// configuration node classes. Safe to call more than once; Core calls it before it starts.
void RegisterCoreTypes();

}  // namespace Strova
