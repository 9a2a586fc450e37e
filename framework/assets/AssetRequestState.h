/*
 * Names the phases of a request; Idle also follows its end.
 */
#pragma once
#include <cstdint>

namespace Strova::Assets {

enum class AssetRequestState : int32_t { Idle = 0, Downloading = 1, Loading = 2 };

}  // namespace Strova::Assets
