#pragma once

namespace Strova::Assets {

// Registers the remote-assets classes with the type registry: the service (named by
// "assetsServiceType"), its configuration node and the request types. Idempotent.
void RegisterAssetsTypes();

}  // namespace Strova::Assets
