#pragma once
#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Strova::Assets {

// A content server: the base URL its files are found under.
struct AssetsServerConfig {
    std::string url;
    STROVA_CONFIG_FIELDS(AssetsServerConfig, url)
};

}  // namespace Strova::Assets
