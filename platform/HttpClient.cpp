#include "platform/HttpClient.h"

#include <condition_variable>
#include <mutex>

#include "platform/CurlTransport.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"

namespace platform {
namespace {
EngineScoped<HttpClient>& Scoped() {
    static EngineScoped<HttpClient> scoped([] {
        auto transport = std::make_shared<CurlTransport>(DeviceProfile::Current()->peers.trustedCertificates);
        return std::make_shared<HttpClient>(std::move(transport), std::make_shared<SystemThreadStarter>());
    });
    return scoped;
}

std::mutex inFlightMutex;
std::condition_variable inFlightChanged;
int inFlight = 0;

void ChangeInFlight(int by) {
    {
        std::lock_guard lock(inFlightMutex);
        inFlight += by;
    }
    inFlightChanged.notify_all();
}
}  // namespace

int HttpClient::InFlight() {
    std::lock_guard lock(inFlightMutex);
    return inFlight;
}

void HttpClient::WaitForExchanges() {
    std::unique_lock lock(inFlightMutex);
    inFlightChanged.wait(lock, [] { return inFlight == 0; });
}

HttpClient::HttpClient(std::shared_ptr<IHttpTransport> transport, std::shared_ptr<IThreadStarter> threads)
    : _transport(std::move(transport)), _threads(std::move(threads)) {}

std::shared_ptr<HttpClient> HttpClient::Current() { return Scoped().Get(); }
void HttpClient::SetCurrent(std::shared_ptr<HttpClient> client) { Scoped().Set(std::move(client)); }

engine::Task<HttpResponse> HttpClient::SendAsync(HttpRequest request) {
    if (!DeviceProfile::Current()->online) {
        HttpResponse offline;
        offline.networkError = true;
        offline.error = "The device is offline";
        return engine::Task<HttpResponse>::FromResult(std::move(offline));
    }
    engine::TaskCompletionSource<HttpResponse> source;
    auto task = source.GetTask();
    // Counts as in flight until the work has answered, or was dropped without running.
    ChangeInFlight(1);
    std::shared_ptr<void> exchange(nullptr, [](void*) { ChangeInFlight(-1); });
    auto work = [source, transport = _transport, request = std::move(request), exchange]() mutable {
        HttpResponse response;
        try {
            response = transport->Send(request);
        } catch (const std::exception& e) {
            response = HttpResponse{};
            response.networkError = true;
            response.error = e.what();
        }
        // The answer is set (its awaiters queued for the main thread) before the exchange counts as over.
        source.TrySetResult(std::move(response));
        exchange.reset();
    };
    exchange.reset();
    try {
        _threads->Start("http", std::move(work));
    } catch (const std::exception& e) {  // no thread to be had: the request fails, the app goes on
        HttpResponse failed;
        failed.networkError = true;
        failed.error = std::string("could not start a worker thread: ") + e.what();
        source.TrySetResult(std::move(failed));
    }
    return task;
}

}  // namespace platform
