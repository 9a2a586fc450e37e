#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CancelToken.h"

namespace platform {

// Header fields in the order given; names compare without regard to case.
class HttpHeaders {
public:
    void Add(std::string name, std::string value);
    // Replaces every field of that name.
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);
    std::optional<std::string> Get(std::string_view name) const;  // the first of that name
    std::string Value(std::string_view name, std::string fallback = {}) const;
    bool Has(std::string_view name) const { return Get(name).has_value(); }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return _entries; }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }

    static bool NameEquals(std::string_view a, std::string_view b);

private:
    std::vector<std::pair<std::string, std::string>> _entries;
};

struct HttpProgress {
    int percent = 0;       // of the response body; 0 while its size is unknown
    uint64_t received = 0; // bytes of the body so far
    uint64_t total = 0;    // 0 when the size is unknown
};

// Takes the body of a successful (2xx) answer chunk by chunk instead of `HttpResponse::body`, so a
// large download is never held in memory. Returns 0 when the chunk was written, else the errno of
// the failed write, which ends the exchange. Called on the transport's thread.
using HttpBodySink = std::function<int(const char* data, size_t size)>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    bool followRedirects = true;
    int64_t timeoutMs = 30000;         // the whole exchange; 0 for none
    int64_t connectTimeoutMs = 10000;  // 0 for the transport's default
    // Called on the transport's thread for every chunk of the body that arrives.
    std::function<void(const HttpProgress&)> onProgress;
    // Set: the body of a 2xx answer goes here (the body of any other answer stays in the response).
    HttpBodySink bodySink;
    // Polled while the exchange runs; a cancelled exchange ends with `cancelled` set.
    std::shared_ptr<CancelToken> cancel;

    static HttpRequest Get(std::string url);
    // A POST of a JSON document with "Content-Type: application/json".
    static HttpRequest PostJson(std::string url, std::string json);
};

struct HttpResponse {
    int status = 0;           // 0 when no complete answer arrived
    HttpHeaders headers;      // of the last answer (after redirects)
    std::string body;
    std::string url;          // where the last answer came from
    std::string error;        // why there is no answer
    bool networkError = false;  // no answer: connection, name, protocol, offline or time-out
    bool timedOut = false;
    bool cancelled = false;
    int sinkErrno = 0;        // the body sink's failed write that ended the exchange

    bool IsSuccess() const { return !networkError && !cancelled && !sinkErrno && status >= 200 && status < 300; }
    bool IsHttpError() const { return !networkError && !cancelled && status >= 400; }
};

}  // namespace platform
