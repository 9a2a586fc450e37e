/*
 * Builds one JSON object per emitted event and raises it to the subscribers, skipping that work
 * when there are none.
 */
#include "engine/EventLog.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

Event<const Json&>& EventLog::Emitted() {
    static Event<const Json&> e;
    return e;
}

void EventLog::Emit(std::string_view type, const Json& fields) {
    if (Emitted().Empty()) return;
    Json line = Json::object();
    // Without a current engine the time is the base alone.
    double t = _timeBase + (Engine::HasCurrent() ? Engine::Current().GetClock().UnscaledTime() : 0.0);
    // Rounds to whole milliseconds: 1.23456 becomes 1.235.
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["type"] = std::string(type);
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() == "type") line["objectType"] = it.value();
            else if (it.key() != "t") line[it.key()] = it.value();
        }
    }
    Emitted().Raise(line);
}

}  // namespace engine
