/*
 * Keeps the device's culture and region in two process-wide values filled from the Java default
 * locale. Initialize validates what the platform reports and stores the most specific culture it
 * can, and the getters then read the stored values without going back to the platform.
 */
#include "framework/privacy/SystemLocaleProvider.h"

#include <algorithm>
#include <cctype>

#include "platform/NativeBridge.h"

namespace Strova::Privacy {

namespace {
constexpr const char* LocaleClass = "java.util.Locale";

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialization.
engine::Culture& Culture() {
    static engine::Culture culture = engine::Culture::Invariant();
    return culture;
}
std::string& Region() {
    static std::string region;
    return region;
}

bool AllOf(const std::string& text, size_t from, size_t to, int (*test)(int)) {
    for (size_t i = from; i < to; ++i)
        if (!test(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}
}  // namespace

bool SystemLocaleProvider::IsKnownRegionName(const std::string& name) {
    return (name.size() == 2 && AllOf(name, 0, 2, std::isalpha)) ||
           (name.size() == 3 && AllOf(name, 0, 3, std::isdigit));
}

// Checks the form only, not a list of real cultures. "de-DE" and "es-419" pass; "zh-Hans" fails
// because "Hans" is no region.
bool SystemLocaleProvider::IsKnownCultureName(const std::string& name) {
    size_t dash = name.find('-');
    size_t languageLength = dash == std::string::npos ? name.size() : dash;
    if (languageLength < 2 || languageLength > 3 || !AllOf(name, 0, languageLength, std::isalpha)) return false;
    return dash == std::string::npos || IsKnownRegionName(name.substr(dash + 1));
}

void SystemLocaleProvider::Initialize() {
    platform::NativeHandle locale = platform::NativeBridge::CallStatic(LocaleClass, "getDefault").AsHandle();
    if (!locale) {
        // The process's own culture and region, which are the start values here.
        Reset();
        return;
    }
    const std::string country = platform::NativeBridge::Call(locale, "getCountry").AsString();
    const std::string language = platform::NativeBridge::Call(locale, "getLanguage").AsString();
    // Both strings have been copied out by now, so the handle is no longer needed.
    platform::NativeBridge::Release(locale);

    if (IsKnownRegionName(country)) Region() = Upper(country);
    // Falls back in steps. Language "de" with an empty country gives "de-", which fails on its
    // empty region, so plain "de" is used; an empty language ends at the invariant culture.
    const std::string full = language + "-" + country;
    if (IsKnownCultureName(full))
        Culture() = engine::Culture::ForName(full);
    else if (IsKnownCultureName(language))
        Culture() = engine::Culture::ForName(language);
    else
        Culture() = engine::Culture::Invariant();
}

void SystemLocaleProvider::Reset() {
    Culture() = engine::Culture::Invariant();
    Region().clear();
}

const engine::Culture& SystemLocaleProvider::CultureInfo() { return Culture(); }
const std::string& SystemLocaleProvider::RegionInfo() { return Region(); }

std::string SystemLocaleProvider::TwoLetterISOLanguageName() {
    const std::string& name = Culture().name;
    if (name.empty()) return "iv";
    // Cuts at the first dash, or takes the whole name when there is none. Despite the method's
    // name the result can have three letters: "fil-PH" gives "fil".
    std::string language = name.substr(0, name.find('-'));
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
    return language;
}

}  // namespace Strova::Privacy
