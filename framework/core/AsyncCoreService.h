#pragma once
#include "framework/core/ICoreService.h"

namespace Strova {

// Base of asynchronous services: BeginInitialize starts the work and the subclass reports its
// end with OnInitializationFinished (BeginDeinitialize / OnDeinitialized likewise).
class AsyncCoreService : public virtual ICoreService, public virtual IAsyncCoreService {
public:
    bool IsInitialized() const override { return _isInitialized; }
    // Refused with a log when already initialised (or, for Deinitialize, when not).
    void Initialize() final;
    void Deinitialize() final;

    engine::Event<>& WillInitialize() override { return _willInitialize; }
    engine::Event<>& InitializationSucceeded() override { return _initializationSucceeded; }
    engine::Event<>& InitializationFailed() override { return _initializationFailed; }
    engine::Event<>& WillDeinitialize() override { return _willDeinitialize; }
    engine::Event<>& Deinitialized() override { return _deinitialized; }

protected:
    virtual void BeginInitialize() = 0;
    virtual void BeginDeinitialize() = 0;
    void OnInitializationFinished(bool result);
    void OnDeinitialized();

private:
    bool _isInitialized = false;
    engine::Event<> _willInitialize, _initializationSucceeded, _initializationFailed, _willDeinitialize, _deinitialized;
};

}  // namespace Strova
