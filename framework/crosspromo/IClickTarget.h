#pragma once
#include <cstdint>

#include "engine/Task.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/DisplayedAdInfo.h"

namespace Strova::CrossPromo {

// One way of executing a click; the service tries them by descending priority until one says
// it handled the click.
class IClickTarget {
public:
    virtual ~IClickTarget() = default;
    virtual int32_t Priority() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual engine::Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) = 0;
};

}  // namespace Strova::CrossPromo
