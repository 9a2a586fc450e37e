#pragma once
#include "engine/Json.h"

namespace Orvane::TL {

// Base of every event that goes through EventBroadcaster.
class GameEvent {
public:
    virtual ~GameEvent() = default;
    // The event's own fields for the event stream.
    virtual engine::Json EventFields() const { return engine::Json::object(); }
};

}  // namespace Orvane::TL
