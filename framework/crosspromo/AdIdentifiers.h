#pragma once
#include <string>

namespace Strova::CrossPromo {

// Identifiers of house-ad objects: random GUID texts (lower-case hexadecimal in groups of 8, 4,
// 4, 4 and 12) from a generator of their own, seeded from the run's seed, so house ads never
// shift the game's random draws and a seed replays them. One generator per engine. Main thread.
class AdIdentifiers {
public:
    static std::string NewGuid();
    static bool IsGuid(const std::string& text);
};

}  // namespace Strova::CrossPromo
