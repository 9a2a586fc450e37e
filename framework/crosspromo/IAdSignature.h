#pragma once
#include <string>

namespace Strova::CrossPromo {

// An install-attribution signature of a promoted app; nothing asks for one on this platform.
class IAdSignature {
public:
    virtual ~IAdSignature() = default;
    virtual std::string Signature() const = 0;
    virtual std::string Nonce() const = 0;
    virtual std::string Timestamp() const = 0;
    virtual std::string CampaignId() const = 0;
    virtual std::string PromotedAppId() const = 0;
    virtual std::string PromotingAppId() const = 0;
};

}  // namespace Strova::CrossPromo
