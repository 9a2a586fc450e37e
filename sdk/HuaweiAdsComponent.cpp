/*
 * Passes plugin messages to the attached service, and reports them as unhandled while there is
 * none.
 */
#include "sdk/HuaweiAdsComponent.h"

#include "sdk/HuaweiAdsService.h"

namespace Talvane::HyperCasual {

bool HuaweiAdsComponent::OnMessage(std::string_view method, std::string_view argument) {
    return Service && Service->OnPluginMessage(method, argument);
}

}  // namespace Talvane::HyperCasual
