#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/CancelToken.h"
#include "platform/HttpMessage.h"
#include "platform/IHttpTransport.h"

namespace Strova::Web {

// A web client whose every request carries its time-out. The time-out bounds the connection;
// a body that stops arriving is the download watchdog's to end, so a slow but steady transfer is
// never cut short. Keeps the last answer (or failure) for its status code.
class CoreWebClient {
public:
    static constexpr int32_t DefaultTimeout = 60000;

    // A time-out above 0 replaces the default.
    explicit CoreWebClient(int32_t timeout = 0) : _timeout(timeout > 0 ? timeout : DefaultTimeout) {}

    int32_t Timeout() const { return _timeout; }

    // Downloads url into the file at path (created, or emptied when it exists), streaming the body
    // there chunk by chunk; blocks until the transfer ends. A file that cannot be opened, written
    // or closed ends it with the errno in `sinkErrno`. onProgress hears every chunk.
    platform::HttpResponse DownloadFile(platform::IHttpTransport& transport, const std::string& url,
                                        const std::string& path, std::shared_ptr<platform::CancelToken> cancel,
                                        std::function<void(const platform::HttpProgress&)> onProgress);

    // The HTTP status of the last answer, else 400.
    int32_t StatusCode() const;
    platform::HttpResponse Response() const;
    // Why the last transfer failed; empty after a success.
    std::string WebException() const;

private:
    mutable std::mutex _mutex;
    platform::HttpResponse _response;
    std::string _webException;
    int32_t _timeout;
};

}  // namespace Strova::Web
