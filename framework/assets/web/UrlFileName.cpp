#include "framework/assets/web/UrlFileName.h"

namespace Strova::Web {

namespace {
bool Allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}
bool Reserved(std::string_view name) { return name.empty() || name == "." || name == ".."; }
}  // namespace

std::string UrlFileName::Of(std::string_view url) {
    std::string_view rest = url;
    if (auto cut = rest.find_first_of("?#"); cut != std::string_view::npos) rest = rest.substr(0, cut);
    // The authority is no path segment: "https://host" names no file.
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest = rest.substr(scheme + 3);
        auto path = rest.find('/');
        rest = path == std::string_view::npos ? std::string_view() : rest.substr(path);
    }
    if (auto slash = rest.find_last_of("/\\"); slash != std::string_view::npos) rest = rest.substr(slash + 1);
    std::string name;
    for (char c : rest) {
        // Counts bytes, so a two-byte UTF-8 character becomes two underscores, and a long name may
        // lose its extension.
        if (name.size() == MaxLength) break;
        name += Allowed(c) ? c : '_';
    }
    return Reserved(name) ? Fallback : name;
}

std::string UrlFileName::WithoutExtension(std::string_view url) {
    std::string name = Of(url);
    auto dot = name.rfind('.');
    // "a.tar.gz" becomes "a.tar" and ".png" stays whole. "..png" is cut to ".", which is why
    // Reserved is tested again below.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return Reserved(name) ? Fallback : name;
}

}  // namespace Strova::Web
