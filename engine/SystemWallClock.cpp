/*
 * Pairs the system clock's microseconds since the Unix epoch with a UTC offset in seconds.
 */
#include "engine/SystemWallClock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
int64_t NowMicros() {
    auto now = std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
}
}  // namespace

int32_t SystemWallClock::LocalOffsetAt(int64_t unixMicros) {
    // Division truncates toward zero, so a negative remainder steps down one more: -1,500,000
    // gives -1 - 1 = -2.
    int64_t seconds = unixMicros / 1'000'000 - (unixMicros % 1'000'000 < 0 ? 1 : 0);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

DateTime SystemWallClock::NowUtc() const { return {NowMicros(), 0}; }

DateTime SystemWallClock::NowLocal() const {
    // One reading serves both, so the offset matches the instant.
    int64_t micros = NowMicros();
    return {micros, LocalOffsetAt(micros)};
}

}  // namespace engine
