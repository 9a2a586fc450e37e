// The tutorial's step list as read from its scene values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/world/TutorialController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& step : TutorialController::ParseSteps(text, "fuzz")) (void)step.name.size();
    return 0;
}
