#pragma once
#include "platform/HttpMessage.h"

namespace platform {

// Sends one HTTP request and blocks until its answer, a failure, a time-out or a cancel.
// Called on worker threads; implementations are safe to use from several at once.
class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    virtual HttpResponse Send(const HttpRequest& request) = 0;
};

}  // namespace platform
