/*
 * Answers HTTP requests from a script held per URL, without touching a network. Send loops once
 * per redirect hop: it records the hop, takes the next scripted answer, then applies in turn the
 * time-out, the delay, a scripted failure, a redirect and at last the body through DeliverBody.
 * The script and the request log share one mutex, held only for short lookups and copies, so
 * sleeps and callbacks run unlocked. Cancellation is polled between these steps.
 */
#include "platform/FakeHttpTransport.h"

#include <algorithm>

namespace platform {
namespace {
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// An absolute Location, or a path on the same scheme and host.
std::string Resolve(const std::string& base, const std::string& location) {
    if (location.find("://") != std::string::npos) return location;
    auto schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos) return location;
    auto pathStart = base.find('/', schemeEnd + 3);
    std::string origin = base.substr(0, pathStart);
    if (!location.empty() && location[0] == '/') return origin + location;
    // A relative path replaces what follows the base's last slash: c against /a/b gives /a/c. A
    // base without a path gets a slash added, since rfind would find the one inside the scheme's
    // separator.
    std::string dir = pathStart == std::string::npos ? origin + "/" : base.substr(0, base.rfind('/') + 1);
    return dir + location;
}

HttpResponse Cancelled() {
    HttpResponse r;
    r.cancelled = true;
    r.error = "cancelled";
    return r;
}
}  // namespace

FakeHttpTransport::FakeHttpTransport(std::shared_ptr<ISleeper> sleeper) : _sleeper(std::move(sleeper)) {}

void FakeHttpTransport::Script(const std::string& url, FakeHttpResponse response) {
    std::lock_guard lock(_mutex);
    _script[url].push_back(std::move(response));
}

void FakeHttpTransport::Clear() {
    std::lock_guard lock(_mutex);
    _script.clear();
    _requests.clear();
}

std::vector<HttpRequest> FakeHttpTransport::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

size_t FakeHttpTransport::RequestCount(const std::string& url) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& r : _requests) n += r.url == url ? 1 : 0;
    return n;
}

// Copies the front answer and drops it unless it is the last: A and B are served as A, B, B and so
// on. The URL must match the scripted string exactly.
bool FakeHttpTransport::Next(const std::string& url, FakeHttpResponse& out) {
    std::lock_guard lock(_mutex);
    auto it = _script.find(url);
    if (it == _script.end() || it->second.empty()) return false;
    out = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return true;
}

HttpResponse FakeHttpTransport::Send(const HttpRequest& original) {
    auto cancelled = [&] { return original.cancel && original.cancel->IsCancelled(); };
    HttpRequest hop = original;
    // The log keeps copies of hop, so the listener and the token are dropped here and read from
    // original instead.
    hop.onProgress = nullptr;
    hop.cancel = nullptr;
    for (int redirects = 0;; ++redirects) {
        if (cancelled()) return Cancelled();
        {
            // The lock must end before Next, which takes the same non-recursive mutex.
            std::lock_guard lock(_mutex);
            _requests.push_back(hop);
        }
        FakeHttpResponse answer;
        if (!Next(hop.url, answer)) {
            HttpResponse r;
            r.networkError = true;
            r.error = "Could not resolve host: no scripted answer for " + hop.url;
            return r;
        }
        // A delay equal to the limit already times out. Only the limit is slept: a delay of 5000
        // with a limit of 3000 sleeps 3000 ms.
        if (original.timeoutMs > 0 && answer.delayMs >= original.timeoutMs) {
            _sleeper->SleepMs(original.timeoutMs);
            if (cancelled()) return Cancelled();
            HttpResponse r;
            r.networkError = true;
            r.timedOut = true;
            r.error = "Operation timed out after " + std::to_string(original.timeoutMs) + " milliseconds";
            return r;
        }
        if (answer.delayMs > 0) _sleeper->SleepMs(answer.delayMs);
        if (cancelled()) return Cancelled();
        if (!answer.failure.empty()) {
            HttpResponse r;
            r.networkError = true;
            r.error = answer.failure;
            return r;
        }
        auto location = answer.headers.Get("Location");
        if (original.followRedirects && IsRedirect(answer.status) && location) {
            // Ten redirects are followed, so the eleventh request may still be answered, but a
            // redirect from it fails.
            if (redirects >= 10) {
                HttpResponse r;
                r.networkError = true;
                r.error = "Maximum (10) redirects followed";
                return r;
            }
            hop.url = Resolve(hop.url, *location);
            // As browsers and libcurl do: 301/302/303 turn a POST into a GET without a body.
            if (answer.status <= 303 && hop.method != "GET" && hop.method != "HEAD") {
                // 307 and 308 skip this and resend the same method and body.
                hop.method = "GET";
                hop.body.clear();
            }
            continue;
        }
        uint64_t size = answer.body.size();
        for (int percent : answer.progress) {
            if (cancelled()) return Cancelled();
            if (original.onProgress) original.onProgress({percent, size * static_cast<uint64_t>(percent) / 100, size});
        }
        if (cancelled()) return Cancelled();
        HttpResponse r;
        r.status = answer.status;
        r.url = hop.url;
        if (!DeliverBody(original, answer, r)) return r;
        // Moved only now, because DeliverBody still reads the answer.
        r.headers = std::move(answer.headers);
        return r;
    }
}

bool FakeHttpTransport::DeliverBody(const HttpRequest& request, const FakeHttpResponse& answer, HttpResponse& r) {
    auto cancelled = [&] { return request.cancel && request.cancel->IsCancelled(); };
    const bool toSink = request.bodySink && answer.status >= 200 && answer.status < 300;
    const std::string& body = answer.body;
    const uint64_t total = body.size();
    const size_t piece = answer.trickleBytes ? answer.trickleBytes : std::max<size_t>(1, body.size());
    size_t sent = 0;
    // A stall at 10 of 25 bytes with pieces of 4 sends 4, 4 and 2, then hangs. A stall point
    // beyond the body's end is not reached, so that answer completes.
    auto stallHere = [&] { return answer.stallAfterBytes >= 0 && sent >= static_cast<uint64_t>(answer.stallAfterBytes); };
    // The second test lets a stall begin once the whole body is out, or at 0 with an empty body.
    while (sent < body.size() || stallHere()) {
        // Only a cancel ends the stall, so the request needs a token; without one the wait does
        // not return.
        if (stallHere()) {
            while (!cancelled()) _sleeper->SleepMs(100);
            r = Cancelled();
            return false;
        }
        if (answer.trickleEveryMs > 0) _sleeper->SleepMs(answer.trickleEveryMs);
        if (cancelled()) {
            r = Cancelled();
            return false;
        }
        size_t n = std::min(piece, body.size() - sent);
        // Cannot underflow: past the stall check, sent is below stallAfterBytes.
        if (answer.stallAfterBytes >= 0) n = std::min<size_t>(n, static_cast<size_t>(answer.stallAfterBytes) - sent);
        if (toSink) {
            if (int err = request.bodySink(body.data() + sent, n)) {
                r = HttpResponse{};
                r.sinkErrno = err;
                r.error = "writing the body failed: errno " + std::to_string(err);
                return false;
            }
        } else {
            r.body.append(body, sent, n);
        }
        sent += n;
        if (request.onProgress) request.onProgress({total ? static_cast<int>(sent * 100 / total) : 0, sent, total});
    }
    return true;
}

}  // namespace platform
