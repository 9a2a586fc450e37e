#pragma once
#include "framework/assets/AssetsConfigNode.h"

namespace Strova::Assets {

// The editable asset form of the "CoreAssets" node; it adds nothing.
class AssetsConfig : public AssetsConfigNode {};

}  // namespace Strova::Assets
