#pragma once

namespace platform {

// Stands in for the Java class "java.util.Locale": getDefault() hands out a locale object whose
// getLanguage() and getCountry() answer the device profile's language and region.
class JavaLocale {
public:
    static constexpr const char* ClassName = "java.util.Locale";
    // Registers the class with the stand-in platform; doing it again is harmless.
    static void Install();
};

}  // namespace platform
