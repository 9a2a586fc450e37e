#pragma once
#include <functional>
#include <string>

namespace platform {

// How the stand-ins answer later, as their real peers do: after a latency in simulated real
// seconds (the game's time scale does not slow them), on the main thread. Nothing happens when no
// engine runs. Main thread.
class NativeReply {
public:
    // A message to the named object, posted once the seconds have passed.
    static void Message(double realSeconds, std::string object, std::string method, std::string argument = {});
    // Any other answer (a callback of a C++ SDK surface).
    static void Call(double realSeconds, std::function<void()> answer);
};

}  // namespace platform
