#pragma once
#include "engine/Event.h"

namespace Strova {

// What Core needs of every service. Core alone starts and stops services.
class ICoreServiceBase {
public:
    virtual ~ICoreServiceBase() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

// Marks a framework service class (a class implementing this is found and started by Core).
class ICoreService : public virtual ICoreServiceBase {};

// A service that finishes initialising later and reports it through its events.
class IAsyncCoreService : public virtual ICoreServiceBase {
public:
    virtual engine::Event<>& WillInitialize() = 0;
    virtual engine::Event<>& InitializationSucceeded() = 0;
    virtual engine::Event<>& InitializationFailed() = 0;
    virtual engine::Event<>& WillDeinitialize() = 0;
    virtual engine::Event<>& Deinitialized() = 0;
};

}  // namespace Strova
