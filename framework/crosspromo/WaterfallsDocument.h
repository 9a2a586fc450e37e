#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/WaterfallEntry.h"

namespace Strova::CrossPromo {

// The waterfalls as the publisher's server or a local file gives them:
//   {"Interstitial":[entry…],"Rewarded":[…],"Banner":[…],"EmbeddedSquare":[…]}
// with string members internalId, targetPlacement, hostAssetUrl, contentAssetsUrl {"video": …},
// impressionUrl, clickUrl, displayName, creationId and mediaType. An entry is kept when it has an
// internalId, a targetPlacement and a "video" URL and every URL it gives is http(s); a bad entry
// is left out with its reason, a member that is no ad unit is ignored with a warning.
struct WaterfallsDocument {
    static constexpr size_t MaxBytes = 4 << 20;

    struct Skipped {
        size_t index;
        std::string unit;
        std::string reason;
    };

    std::map<AdUnit, std::vector<WaterfallEntry>> units;  // only the units the document names
    std::vector<Skipped> skipped;
    std::vector<std::string> unknownUnits;

    // None, with why, for a document that is not JSON, not an object, has a unit that is no
    // array, or is larger than MaxBytes.
    static std::optional<WaterfallsDocument> Parse(std::string_view text, std::string& why);
};

}  // namespace Strova::CrossPromo
