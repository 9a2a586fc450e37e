#include "platform/Url.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::optional<Url> Url::Parse(std::string_view text) {
    // Refuses spaces, control characters and DEL anywhere in the text; bytes from 0x80 up pass.
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return std::nullopt;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || text.substr(colon + 1, 2) != "//") return std::nullopt;
    Url url;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The first character must be a letter; digits, "+", "-" and "." are allowed only after
        // it.
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) return std::nullopt;
        url.scheme += static_cast<char>(std::tolower(c));
    }
    std::string_view rest = text.substr(colon + 3);
    // The fragment goes first because it may itself contain "?" or "/", which must not be taken
    // for the start of a query or path.
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash));
        rest = rest.substr(0, hash);
    }
    if (size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question));
        rest = rest.substr(0, question);
    }
    const size_t slash = rest.find('/');
    // Without a slash this takes all that is left, and the path stays empty.
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) url.path = std::string(rest.substr(slash));
    // User information is dropped: "u@h:80" leaves "h:80". Searching from the end copes with a
    // further "@" inside it.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty()) return std::nullopt;
    if (authority.front() == '[') {  // an IPv6 literal
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // The host keeps its brackets, and only a port may follow them: "[::1]:80" gives "[::1]"
        // and "80".
        url.host = std::string(authority.substr(0, close + 1));
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() != ':') return std::nullopt;
        if (!authority.empty()) url.port = std::string(authority.substr(1));
    } else {
        const size_t portColon = authority.find(':');
        url.host = std::string(authority.substr(0, portColon));
        if (portColon != std::string_view::npos) url.port = std::string(authority.substr(portColon + 1));
    }
    // An empty port passes, so "h:" is accepted like "h". A second colon outside brackets ends up
    // in the port and is refused here.
    if (url.host.empty() || !std::all_of(url.port.begin(), url.port.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return url;
}

bool Url::IsHttp(std::string_view text) {
    std::optional<Url> url = Parse(text);
    return url && (url->scheme == "http" || url->scheme == "https");
}

}  // namespace platform
