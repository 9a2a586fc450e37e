#pragma once
#include <string>

#include "framework/core/CoreService.h"
#include "framework/core/services/IActivityService.h"

namespace Strova {

// Enters and leaves the state named by "activityConfig" in the state service; without a state
// service it has nothing to drive.
class ActivityService : public CoreService, public virtual IActivityService {
public:
    void Initialize() override;
    void Deinitialize() override;
    bool IsEntered() const override { return _entered; }
    void Enter() override;
    void Exit() override;

private:
    std::string _activityStateKey;
    bool _entered = false;
};

}  // namespace Strova
