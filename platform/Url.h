#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An absolute URL split into its parts: "scheme://host[:port][/path][?query][#fragment]".
// Relative references, blanks and control characters are not URLs here.
struct Url {
    std::string scheme;  // lower case
    std::string host;
    std::string port;
    std::string path;
    std::string query;     // with its "?", or empty
    std::string fragment;  // with its "#", or empty

    static std::optional<Url> Parse(std::string_view text);
    // "http://host…" or "https://host…" (any case of the scheme) with a host and no blanks.
    static bool IsHttp(std::string_view text);
};

}  // namespace platform
