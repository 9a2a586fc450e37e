// The Location a click-tracking server answers with: the link opened is that absolute URL, or a
// store link built from its query, never one with blanks or control characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string location(fuzz::Text(data, size));
    auto link = Strova::CrossPromo::RedirectAndOpenStoreClickTarget::UrlToOpen(location);
    if (!link) return 0;
    if (*link != location && link->rfind("market://details", 0) != 0) std::abort();
    for (unsigned char c : *link)
        if (c <= 0x20 || c == 0x7f) std::abort();
    return 0;
}
