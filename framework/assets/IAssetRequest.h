#pragma once
#include <cstdint>
#include <string>

#include "framework/assets/AssetRequestState.h"

namespace Strova::Assets {

// What the caller of a load holds: idle → downloading → loading → idle and done, successful or
// not, with a status code (AssetsRequestStatusCode) and an error text.
class IAssetRequest {
public:
    virtual ~IAssetRequest() = default;
    virtual AssetRequestState State() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual const std::string& Error() const = 0;
    virtual void SetError(std::string error) = 0;
    virtual int32_t StatusCode() const = 0;
    virtual void SetStatusCode(int32_t statusCode) = 0;
    virtual float Progress() const = 0;
    virtual void CancelDownload() = 0;
};

}  // namespace Strova::Assets
