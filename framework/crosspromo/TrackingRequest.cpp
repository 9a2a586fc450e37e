/*
 * Builds the GET for tracking URLs with fixed time limits; the caller decides on redirects, and
 * passes false to see the redirect answer itself.
 */
#include "framework/crosspromo/TrackingRequest.h"

namespace Strova::CrossPromo {

platform::HttpRequest TrackingRequest::Get(const std::string& url, bool followRedirects) {
    platform::HttpRequest request = platform::HttpRequest::Get(url);
    request.followRedirects = followRedirects;
    request.timeoutMs = TimeoutMs;
    request.connectTimeoutMs = ConnectTimeoutMs;
    return request;
}

}  // namespace Strova::CrossPromo
