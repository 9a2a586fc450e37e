#pragma once
#include <map>
#include <string>

namespace Strova::CrossPromo {

// One house ad of a waterfall as the waterfall source delivers it.
struct WaterfallEntry {
    std::string internalId;       // the promoted app's package name
    std::string targetPlacement;
    std::string hostAssetUrl;     // the page of the web-view formats
    std::map<std::string, std::string> contentAssetsUrl;  // "video": the creative
    std::string impressionUrl;
    std::string clickUrl;
    std::string displayName;
    std::string creationId;
    std::string mediaType;

    static constexpr const char* ContentKey = "video";
    bool operator==(const WaterfallEntry&) const = default;
};

}  // namespace Strova::CrossPromo
