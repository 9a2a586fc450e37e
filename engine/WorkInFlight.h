#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// Outside work started by the app that a headless frame waits for (an HTTP exchange, a file
// download): simulated time must not run ahead of it, so its outcome lands on the same simulated
// frame in every run. The work ends itself (its own time-out), so the wait is bounded by it.
// Work posts its outcome to the main-thread queue before it ends. Any thread.
class WorkInFlight {
public:
    static void Begin();
    static void End();
    static size_t Count();
    // Blocks until no work is in flight.
    static void WaitUntilIdle();

    // Begins on construction, ends once on End() or destruction.
    class Token {
    public:
        Token() { Begin(); }
        ~Token() { End(); }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        void End();

    private:
        bool _ended = false;
    };
};

}  // namespace engine
