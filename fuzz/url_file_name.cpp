// URLs from outside turned into cache file names: a name never names a folder, never leaves its
// folder and stays short.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/assets/AssetsUtility.h"
#include "framework/assets/web/UrlFileName.h"

namespace {
void Check(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > Strova::Web::UrlFileName::MaxLength) std::abort();
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view url(reinterpret_cast<const char*>(data), size);
    Check(Strova::Web::UrlFileName::Of(url));
    Check(Strova::Web::UrlFileName::WithoutExtension(url));
    const std::string base = Strova::Assets::AssetsUtility::GetTemporaryCacheBasePathForUrl(url);
    if (base.rfind("Temp/", 0) != 0 || base.find('/', 5) != std::string::npos) std::abort();
    return 0;
}
