#pragma once
#include <memory>

#include "engine/Task.h"
#include "platform/IHttpTransport.h"
#include "platform/Sleeper.h"
#include "platform/ThreadStarter.h"

namespace platform {

// Asynchronous HTTP for the main thread: the transport runs on a worker thread and the task
// completes there, so awaiters continue on the main thread (through its queue). With the inline
// thread starter the task is already complete when returned. A device profile that is offline
// answers every request with a network error. File downloads take their transport, worker
// threads and watchdog sleeps from here too, so one injection serves both.
class HttpClient {
public:
    HttpClient(std::shared_ptr<IHttpTransport> transport, std::shared_ptr<IThreadStarter> threads,
               std::shared_ptr<ISleeper> sleeper = std::make_shared<SystemSleeper>());

    // The current engine's client: libcurl on system threads unless one was set.
    static std::shared_ptr<HttpClient> Current();
    static void SetCurrent(std::shared_ptr<HttpClient> client);

    engine::Task<HttpResponse> SendAsync(HttpRequest request);

    IHttpTransport& Transport() const { return *_transport; }
    const std::shared_ptr<IHttpTransport>& SharedTransport() const { return _transport; }
    const std::shared_ptr<IThreadStarter>& Threads() const { return _threads; }
    const std::shared_ptr<ISleeper>& Sleeper() const { return _sleeper; }

private:
    std::shared_ptr<IHttpTransport> _transport;
    std::shared_ptr<IThreadStarter> _threads;
    std::shared_ptr<ISleeper> _sleeper;
};

}  // namespace platform
