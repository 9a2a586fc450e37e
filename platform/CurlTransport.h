#pragma once
#include "platform/IHttpTransport.h"

namespace platform {

// HTTP and HTTPS over libcurl, one handle per request. Redirects are followed (at most 10, and
// only to http or https) when the request asks for it; certificates are verified.
class CurlTransport : public IHttpTransport {
public:
    CurlTransport();
    HttpResponse Send(const HttpRequest& request) override;
};

}  // namespace platform
