#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 and a free port, run on its own thread for one test. Handlers
// that must hold an exchange open wait on Hold(); the server lets them go before it stops.
class LoopbackServer {
public:
    httplib::Server server;

    void Start() {
        _port = server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the accept loop runs would be lost and the join would hang.
        for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        Release();
        server.stop();
        if (_thread.joinable()) _thread.join();
    }
    bool Started() const { return _port > 0; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Blocks a handler until Release (bounded, so a broken test cannot hang the run).
    void Hold() {
        std::unique_lock lock(_mutex);
        _cv.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _cv.notify_all();
    }

private:
    int _port = -1;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _released = false;
};
