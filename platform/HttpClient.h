#pragma once
#include <memory>

#include "engine/Task.h"
#include "platform/IHttpTransport.h"
#include "platform/ThreadStarter.h"

namespace platform {

// Asynchronous HTTP for the main thread: the transport runs on a worker thread and the task
// completes there, so awaiters continue on the main thread (through its queue). With the inline
// thread starter the task is already complete when returned. A device profile that is offline
// answers every request with a network error.
class HttpClient {
public:
    HttpClient(std::shared_ptr<IHttpTransport> transport, std::shared_ptr<IThreadStarter> threads);

    // The current engine's client: libcurl on system threads unless one was set.
    static std::shared_ptr<HttpClient> Current();
    static void SetCurrent(std::shared_ptr<HttpClient> client);

    engine::Task<HttpResponse> SendAsync(HttpRequest request);

    // Exchanges of this process still waiting for their answer.
    static int InFlight();
    // Blocks until no exchange is in flight; each ends by its own time-out at the latest. A run on
    // simulated time calls it before every frame, so an answer lands on the same frame every run.
    static void WaitForExchanges();

    IHttpTransport& Transport() const { return *_transport; }

private:
    std::shared_ptr<IHttpTransport> _transport;
    std::shared_ptr<IThreadStarter> _threads;
};

}  // namespace platform
