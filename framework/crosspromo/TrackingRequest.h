#pragma once
#include <string>

#include "platform/HttpMessage.h"

namespace Strova::CrossPromo {

// A GET of a click- or impression-tracking URL: 10 s for the exchange, 5 s to connect.
struct TrackingRequest {
    static constexpr int64_t TimeoutMs = 10000;
    static constexpr int64_t ConnectTimeoutMs = 5000;
    static platform::HttpRequest Get(const std::string& url, bool followRedirects);
};

}  // namespace Strova::CrossPromo
