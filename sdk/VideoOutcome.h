#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Talvane::HyperCasual {

class IAdsProvider;

// A closed rewarded video of a mediation provider is settled one second of real time later, so
// a reward callback that arrives after the close still counts: success when the provider's
// reward flag is set by then, else a cancel counted in "qvsdk_canceled_video".
class VideoOutcome {
public:
    static constexpr double WaitSeconds = 1;
    static constexpr const char* ShowedVideoKey = "qvsdk_showed_video";
    static constexpr const char* CanceledVideoKey = "qvsdk_canceled_video";

    // `wasRewarded` belongs to the provider on `owner`, which must outlive it.
    static engine::Routine Settle(engine::Ref<engine::Component> owner, IAdsProvider* provider, const bool* wasRewarded);
    static void AddToCounter(const char* key, int delta);
};

}  // namespace Talvane::HyperCasual
