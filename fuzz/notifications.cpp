// The notification schedule file the local-notification stand-in keeps in the data folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/LocalNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto schedule = platform::LocalNotifications::ParseSchedule(text))
        for (const auto& n : schedule->notifications) (void)engine::FormatIso8601(n.fireTime);
    return 0;
}
