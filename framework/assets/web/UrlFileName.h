#pragma once
#include <string>
#include <string_view>

namespace Strova::Web {

// The file name a URL's content is saved under. A URL comes from outside, so only its last path
// segment counts (no query or fragment, no percent-decoding), characters other than letters,
// digits, ".", "_" and "-" become "_", "", "." and ".." become "file", and the name has at most
// MaxLength characters: it can never name a folder or leave the folder it is saved in.
class UrlFileName {
public:
    static constexpr size_t MaxLength = 64;
    static constexpr const char* Fallback = "file";

    static std::string Of(std::string_view url);
    // The same without its extension (the part from the last "." on, unless that is the first
    // character); never empty.
    static std::string WithoutExtension(std::string_view url);
};

}  // namespace Strova::Web
