/*
 * Declares the contract between a provider of waterfalls and the unit controllers. Initialize
 * receives a lookup from ad unit to controller, through which an implementation can deliver
 * entries later with SetWaterfallsData; signature requests are answered through a task.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Task.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAdSignature.h"
#include "framework/crosspromo/IAdUnitController.h"

namespace Strova::CrossPromo {

// Where the waterfalls come from: it hands each unit controller its entries whenever it has them.
class IWaterfallsSource {
public:
    using AdControllerLookup = std::function<std::shared_ptr<IAdUnitController>(AdUnit)>;
    virtual ~IWaterfallsSource() = default;
    // The lookup returns a shared_ptr that may be null, so test it before use.
    virtual void Initialize(AdControllerLookup getAdController) = 0;
    virtual void Deinitialize() = 0;
    virtual engine::Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string& promotedAppId,
                                                                                      AdUnit adUnit,
                                                                                      int32_t fidelityType) = 0;
};

}  // namespace Strova::CrossPromo
