#pragma once
#include "engine/Event.h"

namespace Strova::CrossPromo {

// A displayable house ad. Each one is shown at most once and destroyed by whoever asked for it.
class IAd {
public:
    virtual ~IAd() = default;

    virtual engine::Event<>& Shown() = 0;
    virtual engine::Event<>& Hidden() = 0;
    virtual engine::Event<>& ShowFailed() = 0;
    virtual engine::Event<>& Clicked() = 0;

    virtual void Show() = 0;
    virtual void Click() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual void Impress() = 0;
};

// A rewarded house ad: once hidden, whether the viewer earned the reward.
class IRewardedAd : public virtual IAd {
public:
    virtual bool GrantReward() const = 0;
};

}  // namespace Strova::CrossPromo
