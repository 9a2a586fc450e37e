#include "game/ui/StringFormatter.h"

#include "engine/Format.h"

std::string StringFormatter::IntToK(int amount) {
    if (amount <= 1000) return std::to_string(amount);
    // Divided as a float, as the counters always did: large totals round to float precision.
    return engine::ToText(static_cast<float>(amount) / 1000.0f, "F1") + "k";
}
