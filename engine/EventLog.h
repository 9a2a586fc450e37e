#pragma once
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Json.h"

namespace engine {

// Observable events of the running system (game events, loading steps, calls that reached a
// platform stand-in, analytics sent, warnings and errors). The program writes them as JSON lines;
// tests subscribe. Each event is an object whose first members are "t" (simulated seconds) and
// "type"; fields named "type" in the payload are written as "objectType".
class EventLog {
public:
    static void Emit(std::string_view type, const Json& fields = Json::object());
    static Event<const Json&>& Emitted();
    // Seconds added to the engine's time in "t": a run that goes on in a new engine (a reset of
    // the game's progress) keeps its events in time order. Main thread.
    static void SetTimeBase(double seconds) { _timeBase = seconds; }
    static double TimeBase() { return _timeBase; }

private:
    static inline double _timeBase = 0;
};

}  // namespace engine
