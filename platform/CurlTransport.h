#pragma once
#include <string>

#include "platform/IHttpTransport.h"

namespace platform {

// HTTP and HTTPS over libcurl, one handle per request. Redirects are followed (at most 10, and
// only to http or https) when the request asks for it; certificates and host names are verified
// against the system's store, plus the certificates of one extra PEM file when one is given.
class CurlTransport : public IHttpTransport {
public:
    explicit CurlTransport(std::string extraTrustedCertificates = {});
    HttpResponse Send(const HttpRequest& request) override;

private:
    std::string _extraTrustedCertificates;  // PEM text
};

}  // namespace platform
