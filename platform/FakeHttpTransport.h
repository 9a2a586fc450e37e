#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/IHttpTransport.h"
#include "platform/Sleeper.h"

namespace platform {

// One scripted answer of the fake server.
struct FakeHttpResponse {
    int status = 200;
    HttpHeaders headers;
    std::string body;
    int64_t delayMs = 0;        // before the answer; past the request's time-out it times out
    std::string failure;        // not empty: no answer, a network error with this text
    std::vector<int> progress;  // percents reported (in order) before the answer completes
    // The body in pieces of this many bytes, each after trickleEveryMs (through the sleeper);
    // 0 sends it in one piece. Every piece is reported as progress.
    size_t trickleBytes = 0;
    int64_t trickleEveryMs = 0;
    // At least 0: after this many bytes of the body nothing more arrives until the exchange is
    // cancelled (a stalled server).
    int64_t stallAfterBytes = -1;
};

// An in-process server for tests: answers per URL from a script, in turn (the last answer
// repeats), follows redirects as a real transport would, honours time-outs and cancels, and
// keeps every request it saw. Delays go through the sleeper (instant by default). A request with a
// body sink gets the body of a 2xx answer there, as a real transport streams it. An unscripted
// URL fails like an unreachable host.
class FakeHttpTransport : public IHttpTransport {
public:
    explicit FakeHttpTransport(std::shared_ptr<ISleeper> sleeper = std::make_shared<InstantSleeper>());

    void Script(const std::string& url, FakeHttpResponse response);
    void Clear();

    // Requests as they reached the server (one per redirect hop); callbacks are not kept.
    std::vector<HttpRequest> Requests() const;
    size_t RequestCount(const std::string& url) const;

    HttpResponse Send(const HttpRequest& request) override;

private:
    bool Next(const std::string& url, FakeHttpResponse& out);
    // Sends the answer's body to the request's sink and progress listener; false when the
    // exchange ended early (cancelled or a failed write), with `r` saying why.
    bool DeliverBody(const HttpRequest& request, const FakeHttpResponse& answer, HttpResponse& r);

    std::shared_ptr<ISleeper> _sleeper;
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<FakeHttpResponse>> _script;
    std::vector<HttpRequest> _requests;
};

}  // namespace platform
