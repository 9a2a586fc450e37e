/*
 * Runs a blocking transport on a worker thread and hands back a task for its answer. SendAsync
 * turns failures into a result with networkError set: an offline profile at once, an exception
 * from the transport on the worker, and a thread that cannot start in the caller. The default
 * client gets its trusted certificates from the device profile.
 */
#include "platform/HttpClient.h"

#include "engine/WorkInFlight.h"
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
}  // namespace

HttpClient::HttpClient(std::shared_ptr<IHttpTransport> transport, std::shared_ptr<IThreadStarter> threads,
                       std::shared_ptr<ISleeper> sleeper)
    : _transport(std::move(transport)), _threads(std::move(threads)), _sleeper(std::move(sleeper)) {}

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
    // Headless frames wait for the answer; it is posted to the main thread before the work ends.
    auto inFlight = std::make_shared<engine::WorkInFlight::Token>();
    // The lambda holds the transport itself, not the client, so a request can outlive a replaced
    // client. source is copied, as the catch below may still need it.
    auto work = [source, transport = _transport, request = std::move(request), inFlight]() mutable {
        HttpResponse response;
        // An exception escaping here would leave the task without a result and the token not
        // ended.
        try {
            response = transport->Send(request);
        } catch (const std::exception& e) {
            response = HttpResponse{};
            response.networkError = true;
            response.error = e.what();
        }
        // The result goes first: ending the token before it could let a headless frame go on
        // without the answer.
        source.TrySetResult(std::move(response));
        inFlight->End();
    };
    try {
        _threads->Start("http", std::move(work));
    } catch (const std::exception& e) {  // no thread to be had: the request fails, the app goes on
        HttpResponse failed;
        failed.networkError = true;
        failed.error = std::string("could not start a worker thread: ") + e.what();
        source.TrySetResult(std::move(failed));
        inFlight->End();
    }
    return task;
}

}  // namespace platform
