#pragma once
#include "framework/core/ICoreService.h"

namespace Strova {

// Base of synchronous services: Initialize and Deinitialize do their work at once and say so
// through SetIsInitialized.
class CoreService : public virtual ICoreService {
public:
    bool IsInitialized() const override { return _isInitialized; }

protected:
    void SetIsInitialized(bool value) { _isInitialized = value; }

private:
    bool _isInitialized = false;
};

}  // namespace Strova
