// The web views' answers: an ad id, an event id and its data, split at the first two NUL bytes.
// The data reads as a flag only when it is "true" or "false"; no live controller logs an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "framework/crosspromo/AdEventData.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/RewardedController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox::Get();
    std::string text(fuzz::Text(data, size));
    std::string parts[3];
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        size_t end = i < 2 ? text.find('\0', at) : std::string::npos;
        parts[i] = text.substr(std::min(at, text.size()), end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    auto flag = Strova::CrossPromo::ParseAdEventFlag(parts[2]);
    if (flag && parts[2].find(*flag ? 'r' : 'l') == std::string::npos && parts[2].find(*flag ? 'R' : 'L') == std::string::npos)
        std::abort();
    Strova::CrossPromo::BannerController::HandleAdEvent(parts[0], parts[1], parts[2]);
    Strova::CrossPromo::InterstitialController::HandleAdEvent(parts[0], parts[1], parts[2]);
    Strova::CrossPromo::RewardedController::HandleAdEvent(parts[0], parts[1], parts[2]);
    return 0;
}
