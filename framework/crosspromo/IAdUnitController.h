#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/IAd.h"
#include "framework/crosspromo/WaterfallEntry.h"

namespace Strova::CrossPromo {

// The house ads of one ad unit: its waterfalls by placement and the ads made from them.
class IAdUnitController {
public:
    virtual ~IAdUnitController() = default;
    virtual bool IsAvailable() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    // A new ad object for the placement's next ready creative; null when there is none.
    virtual std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) = 0;
    virtual void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) = 0;
    virtual bool IsAdAvailableForPlacement(const std::string& placement) = 0;
    virtual void AdvanceQueue(const std::string& placement) = 0;
};

}  // namespace Strova::CrossPromo
