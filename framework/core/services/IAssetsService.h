#pragma once
#include "framework/core/ICoreService.h"

namespace Strova::Assets {

// The remote-assets service slot of Core ("assetsServiceType"). The assets subsystem gives it
// its operations; until its class exists the shipped configuration leaves the slot empty.
class IAssetsService : public virtual ICoreService {};

}  // namespace Strova::Assets
