#pragma once
#include <cstdint>
#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Strova::CrossPromo {

// Where LocalWaterfallsSource reads the waterfalls: "LocalWaterfallsSource".
class LocalWaterfallsSourceConfigNode : public ::Strova::Data::ConfigNode {
public:
    static constexpr const char* ConfigNodeKey = "LocalWaterfallsSource";

    std::string url;                          // http(s); empty: the file
    std::string fileName = "waterfalls.json";  // in the persistent data folder
    int32_t timeout = 30000;                  // milliseconds for the download

    STROVA_CONFIG_NODE(LocalWaterfallsSourceConfigNode, url, fileName, timeout)
};

}  // namespace Strova::CrossPromo
