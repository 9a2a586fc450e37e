#pragma once
#include "framework/core/ICoreService.h"

namespace Strova {

// Enters and leaves the configured activity state of the state service.
class IActivityService : public virtual ICoreService {
public:
    virtual bool IsEntered() const = 0;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
};

}  // namespace Strova
