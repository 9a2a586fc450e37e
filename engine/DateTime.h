#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Weekday : int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A point in time with the local offset it is shown in. Calendar fields read the local
// reading; comparisons compare instants, whatever the offsets.
struct DateTime {
    int64_t unixMicros = 0;      // UTC
    int32_t offsetSeconds = 0;   // local offset from UTC; 0 for UTC values

    // Ticks are 100 ns units since 0001-01-01T00:00:00 of the same calendar.
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
    // The calendar's first and last instants as unixMicros (0001-01-01 and 9999-12-31T23:59:59.999999).
    static constexpr int64_t MinUnixMicros = -UnixEpochTicks / 10;
    static constexpr int64_t MaxUnixMicros = (MaxTicks - UnixEpochTicks) / 10;

    // The instant whose local reading (at the given offset) is this calendar date and time.
    // Fields are not checked; out-of-range values roll over as plain arithmetic would.
    static DateTime FromLocal(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                              int32_t second = 0, int32_t offsetSeconds = 0, int32_t microsecond = 0);
    // Local reading in ticks (a managed DateTime's Ticks of a local value).
    static DateTime FromTicks(int64_t localTicks, int32_t offsetSeconds);
    // Reads the 64-bit binary form. Local values store UTC ticks and are shown at
    // `localOffsetSeconds`; values without a kind are read as UTC. Out-of-range ticks give none.
    static std::optional<DateTime> FromBinary(int64_t data, int32_t localOffsetSeconds);

    int32_t Year() const;
    int32_t Month() const;   // 1..12
    int32_t Day() const;     // 1..31
    int32_t Hour() const;
    int32_t Minute() const;
    int32_t Second() const;
    int32_t Millisecond() const;
    int32_t Microsecond() const;  // 0..999999 within the second
    int32_t DayOfYear() const;    // 1..366
    Weekday DayOfWeek() const;

    DateTime AddMicros(int64_t micros) const { return {unixMicros + micros, offsetSeconds}; }
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;
    // Local midnight of the same local day, same offset.
    DateTime Date() const;
    DateTime ToUtc() const { return {unixMicros, 0}; }
    DateTime ToOffset(int32_t offset) const { return {unixMicros, offset}; }

    // Seconds from `earlier` to this instant; negative when `earlier` is later.
    double SecondsSince(const DateTime& earlier) const {
        return static_cast<double>(unixMicros - earlier.unixMicros) / 1e6;
    }

    int64_t Ticks() const;     // of the local reading
    int64_t UtcTicks() const;  // of the UTC reading
    // The 64-bit binary form: UTC kind (ticks with bit 62 set) or local kind (UTC ticks with
    // bit 63 set), as the managed runtime writes them.
    int64_t ToBinaryUtc() const;
    int64_t ToBinaryLocal() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.unixMicros == b.unixMicros; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.unixMicros <=> b.unixMicros;
    }

    int64_t LocalMicros() const { return unixMicros + int64_t{offsetSeconds} * 1'000'000; }
};

// Round-trip text: "2026-01-01T10:00:00.0000000+01:00" — seven fraction digits and the offset
// as ±hh:mm, "+00:00" for UTC (never "Z").
std::string FormatIso8601(const DateTime& time);
// Reads "yyyy-MM-ddTHH:mm:ss" with 0..7 fraction digits and a zone ("Z" or ±hh:mm). The zone is
// required: a reading without one names no instant. Digits past the microsecond are dropped.
// Anything else (spaces, a byte-order mark, impossible dates) gives none.
std::optional<DateTime> ParseIso8601(std::string_view text);

}  // namespace engine
