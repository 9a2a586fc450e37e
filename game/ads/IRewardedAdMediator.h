#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/Task.h"

enum class RewardedAdResult : int32_t { Canceled = 0, Success = 1, NotLoaded = 2 };

// The game's source of rewarded videos.
class IRewardedAdMediator {
public:
    virtual ~IRewardedAdMediator() = default;
    // A video that was not ready has become ready (placement).
    engine::Event<const std::string&> OnReady;
    virtual bool IsReady(const std::string& placement) = 0;
    virtual engine::Task<RewardedAdResult> Show(const std::string& placement) = 0;
};
