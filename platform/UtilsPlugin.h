#pragma once

namespace platform {

// Stands in for the publisher's native utility plugin, the Java class
// "com.vul.rondoandroidnative.Utils": its static field "instance" holds the plugin object, whose
// IsHmsOnly() answers the device profile's "hmsOnly" and getISOCountry() its three-letter country.
class UtilsPlugin {
public:
    static constexpr const char* ClassName = "com.vul.rondoandroidnative.Utils";
    static void Install();
};

}  // namespace platform
