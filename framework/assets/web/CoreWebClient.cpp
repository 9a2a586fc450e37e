/*
 * Streams the body of one HTTP GET into a file and remembers the outcome for the getters. File
 * errors and standard exceptions from the transport both end up in an HttpResponse, so the caller
 * has a single result to check. The mutex covers only the stored outcome, so the getters do not
 * wait for a running transfer.
 */
#include "framework/assets/web/CoreWebClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Strova::Web {

namespace {
platform::HttpResponse WriteFailure(int err, const std::string& what) {
    platform::HttpResponse r;
    r.sinkErrno = err;
    r.error = what + ": " + std::strerror(err);
    return r;
}

int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take only part of the buffer; the loop goes on with the rest.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}
}  // namespace

platform::HttpResponse CoreWebClient::DownloadFile(platform::IHttpTransport& transport, const std::string& url,
                                                   const std::string& path, std::shared_ptr<platform::CancelToken> cancel,
                                                   std::function<void(const platform::HttpProgress&)> onProgress) {
    platform::HttpResponse response;
    // An existing file is emptied at once, and a failed transfer leaves its partial data at the
    // path for the caller to handle.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        response = WriteFailure(errno, "cannot create " + path);
    } else {
        auto request = platform::HttpRequest::Get(url);
        request.timeoutMs = 0;
        request.connectTimeoutMs = _timeout;
        request.cancel = std::move(cancel);
        request.onProgress = std::move(onProgress);
        request.bodySink = [fd](const char* data, size_t size) { return WriteAll(fd, data, size); };
        try {
            response = transport.Send(request);
        } catch (const std::exception& e) {
            response = platform::HttpResponse{};
            response.networkError = true;
            response.error = e.what();
        }
        // A full disk may show only when the data is flushed.
        if (::close(fd) != 0 && response.IsSuccess()) response = WriteFailure(errno, "cannot write " + path);
    }
    std::lock_guard lock(_mutex);
    _response = response;
    _webException = response.IsSuccess() ? std::string() : response.error;
    return response;
}

int32_t CoreWebClient::StatusCode() const {
    std::lock_guard lock(_mutex);
    // Without a status from the server, such as after a network or disk error, 400 is reported.
    return _response.status > 0 ? _response.status : 400;
}

platform::HttpResponse CoreWebClient::Response() const {
    std::lock_guard lock(_mutex);
    return _response;
}

std::string CoreWebClient::WebException() const {
    std::lock_guard lock(_mutex);
    return _webException;
}

}  // namespace Strova::Web
