#pragma once

namespace Orvane::TL {

// Base of every event that goes through EventBroadcaster.
class GameEvent {
public:
    virtual ~GameEvent() = default;
};

}  // namespace Orvane::TL
