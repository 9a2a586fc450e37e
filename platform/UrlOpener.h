#pragma once
#include <string>

#include "engine/Event.h"

namespace platform {

// Opens a link in the system browser or store. Here it records the request (journal and the
// Opened event; the window front-end listens and opens a browser). Only http(s) and market://
// links are accepted; anything else is refused and logged. Main thread.
class UrlOpener {
public:
    // False when the link was refused.
    static bool OpenUrl(const std::string& url);
    static bool IsAccepted(const std::string& url);
    static engine::Event<const std::string&>& Opened();
};

}  // namespace platform
