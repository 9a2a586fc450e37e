#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdData.h"

namespace Strova::CrossPromo {

// One file the download manager fetches, and the ads waiting for it (each once).
struct AssetRequest {
    std::string remoteUrl;
    std::string localUrl;  // set when downloaded
    bool isContent = false;
    bool isBeingDownloaded = false;
    bool failed = false;   // its download failed: it is not asked for again while the app runs
    std::vector<std::shared_ptr<AdData>> elements;
};

}  // namespace Strova::CrossPromo
