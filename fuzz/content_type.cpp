// Content-Type values as servers send them: the extension they map to is one of the known ones.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/assets/AssetFileDownloadRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view type(reinterpret_cast<const char*>(data), size);
    const std::string ext = Strova::Assets::AssetFileDownloadRequest::ExtensionForContentType(type);
    if (!ext.empty() && ext != ".mp4" && ext != ".html" && ext != ".png" && ext != ".gif" && ext != ".jpg") std::abort();
    return 0;
}
