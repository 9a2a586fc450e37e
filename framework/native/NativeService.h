#pragma once
#include <string>

#include "framework/core/ICoreService.h"

namespace Strova::Native {

// What the services over native plugins share: the five service events, the initialised flag,
// and the start and stop logged the same way ("{0}::Initialize", a refused second start or a
// stop of a service that never started). Subclasses do their work in Start and Stop; both report
// at once.
class NativeService : public virtual ICoreService, public virtual IAsyncCoreService {
public:
    bool IsInitialized() const override { return _isInitialized; }
    void Initialize() override;
    void Deinitialize() override;

    engine::Event<>& WillInitialize() override { return _willInitialize; }
    engine::Event<>& InitializationSucceeded() override { return _initializationSucceeded; }
    engine::Event<>& InitializationFailed() override { return _initializationFailed; }
    engine::Event<>& WillDeinitialize() override { return _willDeinitialize; }
    engine::Event<>& Deinitialized() override { return _deinitialized; }

protected:
    virtual void Start() {}
    virtual void Stop() {}
    // Marks the service started and says so (a late start, after a native answer).
    void Succeed();
    std::string ClassName() const;

private:
    bool _isInitialized = false;
    engine::Event<> _willInitialize, _initializationSucceeded, _initializationFailed, _willDeinitialize, _deinitialized;
};

}  // namespace Strova::Native
