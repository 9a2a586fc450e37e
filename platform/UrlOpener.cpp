/*
 * Screens links by scheme and characters, journals what OpenUrl is asked for, refused or not, and
 * raises an event for the accepted links. No browser is started here: an accepted link takes
 * effect through the listeners of Opened(). OpenUrl returns true even when nobody listens.
 */
#include "platform/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "engine/Console.h"
#include "platform/Journal.h"

namespace platform {

bool UrlOpener::IsAccepted(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string rest = url.substr(colon + 1);
    bool schemeOk = ((scheme == "http" || scheme == "https") && rest.size() > 2 && rest.compare(0, 2, "//") == 0) ||
                    (scheme == "market" && rest.size() > 2 && rest.compare(0, 2, "//") == 0);
    if (!schemeOk) return false;
    // The link is handed to a browser launcher: no blanks or control characters in it.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool UrlOpener::OpenUrl(const std::string& url) {
    if (!IsAccepted(url)) {
        Journal::Record("UrlOpener", "OpenUrl", {url}, "refused");
        std::string shown = url;
        // Line breaks and other control characters become "?" so that a refused link cannot split
        // or garble the console line.
        std::replace_if(shown.begin(), shown.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, '?');
        engine::Console::Warning("Refused to open a link that is not http(s) or market://: " + shown);
        return false;
    }
    Journal::Record("UrlOpener", "OpenUrl", {url});
    Opened().Raise(url);
    return true;
}

engine::Event<const std::string&>& UrlOpener::Opened() {
    static engine::Event<const std::string&> opened;
    return opened;
}

}  // namespace platform
