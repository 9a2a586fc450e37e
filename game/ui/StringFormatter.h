#pragma once
#include <string>

// Number texts of the HUD and the buttons.
class StringFormatter {
public:
    // Up to 1000 the plain integer; above it thousands with one decimal and "k" (1500 → "1.5k",
    // 1001 → "1.0k"). Always with a decimal point, whatever the device locale.
    static std::string IntToK(int amount);
};
