#pragma once
#include <string>

#include "engine/Format.h"

namespace Strova::Privacy {

// The device's culture and region as the native locale reports them at app start. Until then the
// culture is the invariant one and the region is none. Main thread.
class SystemLocaleProvider {
public:
    // Reads the native default locale once: its language and country.
    static void Initialize();
    // Back to the start values.
    static void Reset();

    static const engine::Culture& CultureInfo();
    // Two upper-case letters, or empty when no region is known.
    static const std::string& RegionInfo();
    // The culture's language in lower case ("de" for "de-DE"); "iv" for the invariant culture.
    static std::string TwoLetterISOLanguageName();

    // Whether a culture of that name exists: a language of two or three letters, optionally
    // followed by "-" and a region of two letters or three digits.
    static bool IsKnownCultureName(const std::string& name);
    static bool IsKnownRegionName(const std::string& name);
};

}  // namespace Strova::Privacy
