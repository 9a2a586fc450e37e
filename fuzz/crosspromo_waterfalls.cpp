// The house ads' waterfalls document from the publisher's server or a local file: every entry
// kept has an id, a placement and a creative, and only http(s) URLs.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "framework/crosspromo/WaterfallsDocument.h"
#include "platform/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto document = Strova::CrossPromo::WaterfallsDocument::Parse(fuzz::Text(data, size), why);
    if (!document) {
        if (why.empty()) std::abort();
        return 0;
    }
    for (const auto& [unit, entries] : document->units)
        for (const auto& entry : entries) {
            auto video = entry.contentAssetsUrl.find("video");
            if (entry.internalId.empty() || entry.targetPlacement.empty() || video == entry.contentAssetsUrl.end() ||
                !platform::Url::IsHttp(video->second))
                std::abort();
            for (const std::string* url : {&entry.hostAssetUrl, &entry.impressionUrl, &entry.clickUrl})
                if (!url->empty() && !platform::Url::IsHttp(*url)) std::abort();
        }
    return 0;
}
