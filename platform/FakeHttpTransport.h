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
};

// An in-process server for tests: answers per URL from a script, in turn (the last answer
// repeats), follows redirects as a real transport would, honours time-outs and cancels, and
// keeps every request it saw. Delays go through the sleeper (instant by default). An unscripted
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

    std::shared_ptr<ISleeper> _sleeper;
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<FakeHttpResponse>> _script;
    std::vector<HttpRequest> _requests;
};

}  // namespace platform
