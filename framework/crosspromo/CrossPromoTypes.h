#pragma once

namespace Strova::CrossPromo {

// Registers the cross-promotion service, its waterfall source, targets and configuration nodes
// with the type registry, so Core starts the service and the service finds its targets.
// Doing it again is harmless.
void RegisterCrossPromoTypes();

}  // namespace Strova::CrossPromo
