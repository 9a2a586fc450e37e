#pragma once
#include <functional>
#include <string>

namespace Strova::CrossPromo {

// An event of a web-view ad: the ad's identifier, the event's and its data.
using AdAction = std::function<void(const std::string& adId, const std::string& eventId, const std::string& data)>;

}  // namespace Strova::CrossPromo
