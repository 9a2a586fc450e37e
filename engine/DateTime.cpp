/*
 * Converts between a microsecond count in UTC and calendar fields, ticks, the 64-bit binary form
 * and ISO 8601 text. Field getters first shift the instant by its offset, split it into a day
 * number and the microseconds of that day, and turn the day number into a date with CivilFromDays.
 * Building a time goes the other way through DaysFromCivil and subtracts the offset at the end.
 * Nothing here keeps state between calls.
 */
#include "engine/DateTime.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr int64_t MicrosPerSecond = 1'000'000;
constexpr int64_t MicrosPerDay = MicrosPerSecond * 86'400;
constexpr int64_t TicksPerMicro = 10;

// Rounds down where plain division rounds towards zero: one microsecond before 1970 is day -1, not
// day 0. FloorMod then stays within 0..b-1 for a positive b.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year from 0: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
    // that date era 4 gives 584388 and doe is 135080, which add up to 719468 and leave 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int32_t year, month, day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the correction it would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 are January and February, and the year returned is
    // one higher for them.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int32_t>(yoe + era * 400 + (m <= 2)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t y, int32_t m) {
    static constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

int64_t LocalDays(const DateTime& t) { return FloorDiv(t.LocalMicros(), MicrosPerDay); }
int64_t LocalMicrosOfDay(const DateTime& t) { return FloorMod(t.LocalMicros(), MicrosPerDay); }

// Reads exactly `count` digits at `pos`.
std::optional<int32_t> Digits(std::string_view text, size_t pos, size_t count) {
    // Text that is too short gives none, as does a sign or space among the digits.
    if (pos + count > text.size()) return std::nullopt;
    int32_t value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

DateTime DateTime::FromLocal(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t offset, int32_t microsecond) {
    // Months outside 1..12 roll into neighbouring years.
    int64_t m0 = int64_t{month} - 1;
    // Month 0 gives m0 = -1, hence December of the year before; month 14 gives February of the
    // next.
    int64_t y = year + FloorDiv(m0, 12);
    int64_t m = FloorMod(m0, 12) + 1;
    // The day is added to the first of the month, so 31 April becomes 1 May and day 0 the last day
    // of the previous month.
    int64_t days = DaysFromCivil(y, m, 1) + (day - 1);
    int64_t local = days * MicrosPerDay + (int64_t{hour} * 3600 + int64_t{minute} * 60 + second) * MicrosPerSecond +
                    microsecond;
    return {local - int64_t{offset} * MicrosPerSecond, offset};
}

DateTime DateTime::FromTicks(int64_t localTicks, int32_t offset) {
    // Rounds down to the microsecond, also for times before 1970.
    int64_t localMicros = FloorDiv(localTicks - UnixEpochTicks, TicksPerMicro);
    return {localMicros - int64_t{offset} * MicrosPerSecond, offset};
}

std::optional<DateTime> DateTime::FromBinary(int64_t data, int32_t localOffsetSeconds) {
    const uint64_t bits = static_cast<uint64_t>(data);
    // The top two bits hold the kind and the lower 62 the ticks; 2 and 3 both mean local.
    const uint64_t kind = bits >> 62;
    int64_t ticks = static_cast<int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFull);
    if (kind >= 2) {
        // Local values store UTC ticks; ones just below the year 1 wrapped around the ceiling.
        constexpr int64_t ceiling = 0x4000'0000'0000'0000ll;
        // Undoes the wrap made by ToBinaryLocal: one hour before year 1 is stored as the ceiling
        // minus 36,000,000,000 and becomes -36,000,000,000 again.
        if (ticks > ceiling - TicksPerDay) ticks -= ceiling;
        // A day of slack at each end, because the UTC reading of a valid local time can lie
        // outside the calendar by its offset.
        if (ticks < -TicksPerDay || ticks > MaxTicks + TicksPerDay) return std::nullopt;
        return DateTime::FromTicks(ticks, 0).ToOffset(localOffsetSeconds);
    }
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime::FromTicks(ticks, 0);
}

int32_t DateTime::Year() const { return CivilFromDays(LocalDays(*this)).year; }
int32_t DateTime::Month() const { return CivilFromDays(LocalDays(*this)).month; }
int32_t DateTime::Day() const { return CivilFromDays(LocalDays(*this)).day; }
int32_t DateTime::Hour() const { return static_cast<int32_t>(LocalMicrosOfDay(*this) / (3600 * MicrosPerSecond)); }
int32_t DateTime::Minute() const {
    return static_cast<int32_t>(LocalMicrosOfDay(*this) / (60 * MicrosPerSecond) % 60);
}
int32_t DateTime::Second() const { return static_cast<int32_t>(LocalMicrosOfDay(*this) / MicrosPerSecond % 60); }
int32_t DateTime::Millisecond() const { return Microsecond() / 1000; }
int32_t DateTime::Microsecond() const { return static_cast<int32_t>(LocalMicrosOfDay(*this) % MicrosPerSecond); }

int32_t DateTime::DayOfYear() const {
    int64_t days = LocalDays(*this);
    return static_cast<int32_t>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1) + 1);
}

// The 4 is Thursday's value in Weekday; day -1 gives 3, Wednesday.
Weekday DateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday.
    return static_cast<Weekday>(FloorMod(LocalDays(*this) + 4, 7));
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest microsecond, halves away from zero.
    return AddMicros(static_cast<int64_t>(std::llround(seconds * 1e6)));
}

DateTime DateTime::AddDays(double days) const {
    return AddMicros(static_cast<int64_t>(std::llround(days * 86'400e6)));
}

DateTime DateTime::Date() const {
    // The cut is made in local time and the result shifted back to UTC, so 00:30 at +01:00 keeps
    // its local day although UTC is still on the day before.
    return {LocalDays(*this) * MicrosPerDay - int64_t{offsetSeconds} * MicrosPerSecond, offsetSeconds};
}

int64_t DateTime::Ticks() const { return UnixEpochTicks + LocalMicros() * TicksPerMicro; }
int64_t DateTime::UtcTicks() const { return UnixEpochTicks + unixMicros * TicksPerMicro; }

int64_t DateTime::ToBinaryUtc() const {
    return static_cast<int64_t>(static_cast<uint64_t>(UtcTicks()) | 0x4000'0000'0000'0000ull);
}

int64_t DateTime::ToBinaryLocal() const {
    int64_t stored = UtcTicks();
    // A negative count would have its sign bits in the place of the kind, so it is first lifted
    // into the lower 62 bits.
    if (stored < 0) stored += 0x4000'0000'0000'0000ll;
    return static_cast<int64_t>(static_cast<uint64_t>(stored) | 0x8000'0000'0000'0000ull);
}

std::string FormatIso8601(const DateTime& time) {
    int64_t days = LocalDays(time);
    int64_t micros = LocalMicrosOfDay(time);
    Civil c = CivilFromDays(days);
    int64_t secondOfDay = micros / MicrosPerSecond;
    int32_t offset = time.offsetSeconds;
    char sign = offset < 0 ? '-' : '+';
    int32_t absOffset = offset < 0 ? -offset : offset;
    int32_t offsetMinutes = absOffset / 60;
    char buf[64];
    // The fraction is in ticks, ten per microsecond, so its seventh digit is always 0.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", c.year, c.month, c.day,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60), static_cast<long long>(micros % MicrosPerSecond * TicksPerMicro),
                  sign, offsetMinutes / 60, offsetMinutes % 60);
    return buf;
}

std::optional<DateTime> ParseIso8601(std::string_view s) {
    // yyyy-MM-ddTHH:mm:ss
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    auto year = Digits(s, 0, 4);
    auto month = Digits(s, 5, 2);
    auto day = Digits(s, 8, 2);
    auto hour = Digits(s, 11, 2);
    auto minute = Digits(s, 14, 2);
    auto second = Digits(s, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The month is tested before the day because DaysInMonth indexes its table with it. Second 60
    // is refused, so leap seconds do not parse.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;

    size_t pos = 19;
    int32_t micros = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t start = pos;
        // Weight of the next digit in microseconds: ".5" gives 500000. It reaches 0 at the seventh
        // digit, which is accepted but adds nothing; an eighth fails the parse.
        int32_t scale = 100'000;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (pos - start >= 7) return std::nullopt;
            micros += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }

    int32_t offset = 0;
    if (pos < s.size() && s[pos] == 'Z') {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int32_t sign = s[pos] == '-' ? -1 : 1;
        auto oh = Digits(s, pos + 1, 2);
        if (!oh || pos + 3 >= s.size() || s[pos + 3] != ':') return std::nullopt;
        auto om = Digits(s, pos + 4, 2);
        // Offsets reach 14:00 at most, in either direction.
        if (!om || *oh > 14 || *om > 59 || (*oh == 14 && *om != 0)) return std::nullopt;
        offset = sign * (*oh * 3600 + *om * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    // Text left after the zone makes the whole reading fail.
    if (pos != s.size()) return std::nullopt;
    return DateTime::FromLocal(*year, *month, *day, *hour, *minute, *second, offset, micros);
}

}  // namespace engine
