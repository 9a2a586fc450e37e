#pragma once

namespace Strova::Privacy {

// Registers the consent service, its views, status stores and configuration nodes with the
// engine's type registry, so Core starts the service and the "consent" configuration can name
// them. Safe to call more than once; call it before Core starts.
void RegisterPrivacyTypes();

}  // namespace Strova::Privacy
