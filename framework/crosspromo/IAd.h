#pragma once
#include "engine/Event.h"

namespace Strova::CrossPromo {

// A displayable house ad: one object per served creative, asked for through the service, shown,
// then destroyed. Its outcome comes through the events, on the main thread.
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

}  // namespace Strova::CrossPromo
