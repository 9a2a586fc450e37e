/*
 * Checks a date type that holds an instant in microseconds since 1970 plus an offset in seconds,
 * and the clocks that produce it. Dates are built from local fields, then sent through ISO 8601
 * text, calendar fields, arithmetic, ticks and the binary form and compared with known values.
 * Equality looks at the instant alone, so tests that care about the offset compare it separately.
 * The system clock is tested under a temporary TZ setting, and the simulated clock under a time
 * source that the test moves by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "engine/SystemWallClock.h"

using namespace engine;

namespace {
constexpr int32_t Hour = 3600;
}

TEST(DateTime, FormatsSevenDigitsAndTheLocalOffset) {
    struct Case { DateTime time; const char* text; };
    // The fraction is microseconds with a seventh digit of zero, so 123456 is written as .1234560.
    // One microsecond before 1970 must borrow from the day before instead of showing a negative
    // fraction.
    const Case cases[] = {
        {DateTime::FromLocal(2026, 1, 1, 10, 0, 0, Hour), "2026-01-01T10:00:00.0000000+01:00"},
        {DateTime::FromLocal(2021, 6, 1, 14, 3, 27, 2 * Hour, 123456), "2021-06-01T14:03:27.1234560+02:00"},
        {DateTime::FromLocal(2026, 3, 30, 3, 10, 0, -(5 * Hour + 30 * 60)), "2026-03-30T03:10:00.0000000-05:30"},
        {DateTime{0, 0}, "1970-01-01T00:00:00.0000000+00:00"},  // UTC is written as +00:00, never Z
        {DateTime{0, 14 * Hour}, "1970-01-01T14:00:00.0000000+14:00"},
        {DateTime{0, -10 * Hour}, "1969-12-31T14:00:00.0000000-10:00"},
        {DateTime{-1, 0}, "1969-12-31T23:59:59.9999990+00:00"},
        {DateTime::FromLocal(1, 1, 1), "0001-01-01T00:00:00.0000000+00:00"},
        {DateTime::FromLocal(9999, 12, 31, 23, 59, 59, 0, 999999), "9999-12-31T23:59:59.9999990+00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatIso8601(c.time), c.text);
        auto back = ParseIso8601(c.text);
        ASSERT_TRUE(back) << c.text;
        // Both fields are compared one by one because == would accept the same instant with a
        // different offset.
        EXPECT_EQ(back->unixMicros, c.time.unixMicros) << c.text;
        EXPECT_EQ(back->offsetSeconds, c.time.offsetSeconds) << c.text;
    }
}

TEST(DateTime, ParsesZonesAndShortFractions) {
    struct Case { const char* text; int64_t unixMicros; int32_t offset; };
    // The first four rows name one instant in different zones: the offset is subtracted to reach
    // UTC, so 11:00 at +01:00 is 10:00 UTC. In the last row, midnight at +14:00 is 10:00 UTC on
    // the day before.
    const Case cases[] = {
        {"2026-01-01T10:00:00Z", 1767261600000000, 0},
        {"2026-01-01T10:00:00+00:00", 1767261600000000, 0},
        {"2026-01-01T11:00:00+01:00", 1767261600000000, Hour},
        {"2026-01-01T05:00:00-05:00", 1767261600000000, -5 * Hour},
        {"2026-01-01T10:00:00.5Z", 1767261600500000, 0},
        {"2026-01-01T10:00:00.123Z", 1767261600123000, 0},
        {"2026-01-01T10:00:00.1234567Z", 1767261600123456, 0},  // the seventh digit is below our resolution
        {"2024-02-29T00:00:00+14:00", 1709114400000000, 14 * Hour},
    };
    for (const auto& c : cases) {
        auto t = ParseIso8601(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->unixMicros, c.unixMicros) << c.text;
        EXPECT_EQ(t->offsetSeconds, c.offset) << c.text;
    }
}

TEST(DateTime, RejectsMalformedText) {
    // Nothing is trimmed, rounded or rolled over here, unlike in FromLocal. Several rows sit just
    // past a limit that other tests accept: seven fraction digits parse but eight do not, +14:00
    // parses but +15:00 does not, and year 1 parses but year 0 does not.
    const char* cases[] = {
        "",
        "2026-01-01",
        "2026-01-01T10:00:00",  // no zone: no instant
        "2026-01-01 10:00:00Z",
        " 2026-01-01T10:00:00Z",
        "2026-01-01T10:00:00Z ",
        "\xEF\xBB\xBF" "2026-01-01T10:00:00Z",
        "2026-13-01T10:00:00Z",
        "2026-00-01T10:00:00Z",
        "2026-01-32T10:00:00Z",
        "2023-02-29T10:00:00Z",
        "0000-01-01T00:00:00Z",
        "2026-01-01T24:00:00Z",
        "2026-01-01T10:60:00Z",
        "2026-01-01T10:00:60Z",
        "2026-01-01T10:00:00.Z",
        "2026-01-01T10:00:00.12345678Z",
        "2026-01-01T10:00:00+0100",
        "2026-01-01T10:00:00+01",
        "2026-01-01T10:00:00+15:00",
        "2026-01-01T10:00:00+01:60",
        "2026-01-01T10:00:00+01:00junk",
        "2026-1-01T10:00:00Z",
        "2026-01-01T10:00:0xZ",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseIso8601(text)) << text;
}

TEST(DateTime, CalendarFieldsReadTheLocalClock) {
    // 00:30 on New Year's day at +01:00 is still the old year in UTC.
    const DateTime local = DateTime::FromLocal(2026, 1, 1, 0, 30, 15, Hour, 250000);
    // ToUtc changes the offset and keeps the instant, so the two compare equal although their
    // calendar fields differ.
    const DateTime utc = local.ToUtc();
    EXPECT_EQ(local, utc);  // the same instant
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(), local.Second()}),
              (std::array{2026, 1, 1, 0, 30, 15}));
    EXPECT_EQ((std::array{utc.Year(), utc.Month(), utc.Day(), utc.Hour()}), (std::array{2025, 12, 31, 23}));
    EXPECT_EQ(local.Millisecond(), 250);
    EXPECT_EQ(local.DayOfYear(), 1);
    EXPECT_EQ(utc.DayOfYear(), 365);

    struct Case { DateTime date; Weekday day; };
    // The dates before 1970 have negative day numbers, where a plain remainder would be negative
    // too. 1969-12-31 is day -1, one before the Thursday of 1970-01-01.
    const Case days[] = {
        {DateTime::FromLocal(2026, 1, 1), Weekday::Thursday},
        {DateTime::FromLocal(2000, 1, 1), Weekday::Saturday},
        {DateTime::FromLocal(2024, 2, 29), Weekday::Thursday},
        {DateTime::FromLocal(1969, 12, 31), Weekday::Wednesday},
        {DateTime::FromLocal(1, 1, 1), Weekday::Monday},
    };
    for (const auto& c : days) EXPECT_EQ(c.date.DayOfWeek(), c.day) << FormatIso8601(c.date);
}

TEST(DateTime, ArithmeticAndMidnight) {
    const DateTime start = DateTime::FromLocal(2026, 1, 30, 3, 10, 0, 2 * Hour);
    EXPECT_EQ(FormatIso8601(start.AddDays(2)), "2026-02-01T03:10:00.0000000+02:00");
    // 3 · 3600 + 600 seconds is exactly 03:10, so the result is midnight of the same day.
    EXPECT_EQ(FormatIso8601(start.AddSeconds(-3 * 3600 - 600)), "2026-01-30T00:00:00.0000000+02:00");
    EXPECT_EQ(FormatIso8601(start.Date()), "2026-01-30T00:00:00.0000000+02:00");
    // The calendar day at 22:00, the next day.
    EXPECT_EQ(FormatIso8601(start.Date().AddDays(1).AddSeconds(22 * 3600)), "2026-01-31T22:00:00.0000000+02:00");
    // Finding the day must round down, not towards zero: -1 µs belongs to 1969-12-31, while
    // truncation would give 1970-01-01.
    EXPECT_EQ(FormatIso8601(DateTime{-1, 0}.Date()), "1969-12-31T00:00:00.0000000+00:00");

    const DateTime later = start.AddSeconds(10 * 60 + 59);
    EXPECT_DOUBLE_EQ(later.SecondsSince(start), 659.0);
    EXPECT_DOUBLE_EQ(start.SecondsSince(later), -659.0);
    EXPECT_LT(start, later);
    // 12:00 at +01:00 and 11:00 at +00:00 are the same instant.
    EXPECT_EQ(DateTime::FromLocal(2026, 1, 1, 12, 0, 0, Hour), DateTime::FromLocal(2026, 1, 1, 11, 0, 0, 0));

    // Out-of-range fields roll over.
    EXPECT_EQ(DateTime::FromLocal(2025, 13, 1), DateTime::FromLocal(2026, 1, 1));
    // Day 0 is the day before the 1st, and February 2026 has 28 days.
    EXPECT_EQ(DateTime::FromLocal(2026, 3, 0), DateTime::FromLocal(2026, 2, 28));
}

TEST(DateTime, TicksAndBinaryFormOfKnownDates) {
    const DateTime y2k = DateTime::FromLocal(2000, 1, 1);
    // A tick is 100 ns, counted from 0001-01-01, so a microsecond is 10 ticks. That is why the
    // last representable microsecond below ends 9 ticks short of MaxTicks.
    EXPECT_EQ(y2k.Ticks(), 630822816000000000);
    EXPECT_EQ(DateTime{}.Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::FromLocal(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime::FromLocal(9999, 12, 31, 23, 59, 59, 0, 999999).Ticks(), DateTime::MaxTicks - 9);

    // Local ticks read the local clock; UTC ticks the UTC one.
    const DateTime local = DateTime::FromLocal(2000, 1, 1, 1, 0, 0, Hour);
    // One hour is 3600 · 10,000,000 = 36,000,000,000 ticks, the whole difference between the local
    // and the UTC reading.
    EXPECT_EQ(local.Ticks(), 630822816000000000 + 36'000'000'000);
    EXPECT_EQ(local.UtcTicks(), 630822816000000000);
    EXPECT_EQ(DateTime::FromTicks(local.Ticks(), Hour), local);

    // The top two bits carry the kind: 5242508834427387904 is 2^62 + 630822816000000000. The local
    // form sets the top bit instead and still stores UTC ticks, not local ones.
    EXPECT_EQ(y2k.ToBinaryUtc(), 5242508834427387904);
    EXPECT_EQ(local.ToBinaryLocal(), static_cast<int64_t>(0x8000'0000'0000'0000ull | 630822816000000000ull));

    // The offset passed in must be ignored for a value marked as UTC; it counts for the local form
    // further down.
    auto utcBack = DateTime::FromBinary(y2k.ToBinaryUtc(), 3 * Hour);
    ASSERT_TRUE(utcBack);
    EXPECT_EQ(*utcBack, y2k);
    EXPECT_EQ(utcBack->offsetSeconds, 0);

    auto localBack = DateTime::FromBinary(local.ToBinaryLocal(), -2 * Hour);
    ASSERT_TRUE(localBack);
    EXPECT_EQ(*localBack, local);
    EXPECT_EQ(localBack->offsetSeconds, -2 * Hour);  // shown in the reader's zone

    EXPECT_EQ(DateTime::FromBinary(630822816000000000, 0), y2k);  // no kind: read as UTC
    // Tick counts above MaxTicks are refused with or without a kind bit; the second value is just
    // one tick too large.
    EXPECT_FALSE(DateTime::FromBinary(0x3FFF'FFFF'FFFF'FFFFll, 0));
    EXPECT_FALSE(DateTime::FromBinary(0x4000'0000'0000'0000ll | (DateTime::MaxTicks + 1), 0));
}

TEST(SystemWallClock, UsesTheZoneRulesOfTheMachine) {
    const char* saved = std::getenv("TZ");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    // POSIX writes the offset with the opposite sign, so CET-1 is one hour ahead of UTC. Summer
    // time runs from the last Sunday of March to the last Sunday of October, which puts the two
    // dates below on different sides.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    EXPECT_EQ(SystemWallClock::LocalOffsetAt(DateTime::FromLocal(2026, 1, 15).unixMicros), Hour);
    EXPECT_EQ(SystemWallClock::LocalOffsetAt(DateTime::FromLocal(2026, 7, 15).unixMicros), 2 * Hour);

    SystemWallClock clock;
    const DateTime local = clock.NowLocal();
    // The offset must be the one in force at the returned instant, so it is looked up again from
    // that instant.
    EXPECT_EQ(local.offsetSeconds, SystemWallClock::LocalOffsetAt(local.unixMicros));
    EXPECT_EQ(clock.NowUtc().offsetSeconds, 0);
    EXPECT_GT(local.Year(), 2020);

    // The environment belongs to the whole process, so later tests would inherit the zone. The
    // checks above are EXPECTs, which let the test go on to this point when they fail.
    if (previous) setenv("TZ", previous->c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(SimulatedWallClock, AdvancesWithRealTimeAndExactJumps) {
    int64_t real = 0;
    const DateTime start = DateTime::FromLocal(2026, 1, 1, 10, 0, 0, Hour);
    // The clock reads the variable by reference, so assigning to it is how real time passes here.
    SimulatedWallClock clock(start, [&real] { return real; });
    real = 1'500'000;
    clock.Jump(0.3);  // not 299999 µs
    EXPECT_EQ(clock.NowLocal().unixMicros - start.unixMicros, 1'800'000);
    EXPECT_EQ(clock.NowLocal().offsetSeconds, Hour);
    EXPECT_EQ(clock.NowUtc().offsetSeconds, 0);
    EXPECT_EQ(clock.NowUtc(), clock.NowLocal());
    // Jumps add up with real time: 1.5 + 0.3 + 659 = 660.8 seconds, which is 11 minutes and 0.8
    // seconds after the start.
    clock.Jump(10 * 60 + 59);
    EXPECT_EQ(FormatIso8601(clock.NowLocal()), "2026-01-01T10:11:00.8000000+01:00");
}

TEST(SimulatedWallClock, StopsAtTheCalendarsEndSoWhatItWritesReadsBack) {
    struct Case {
        const char* start;
        double jump;
        const char* reads;
    };
    // The limit applies to both readings. At +02:00 the local one reaches the end first; at -05:00
    // the UTC one does, and 20:00 is already 01:00 of the next day in UTC, so that start is pulled
    // back without a jump. The 9.3e12 seconds are 9.3e18 µs, just beyond the 64-bit maximum of
    // about 9.22e18.
    const Case cases[] = {
        {"9999-12-31T23:59:58+00:00", 5, "9999-12-31T23:59:59.9999990+00:00"},
        // Its local reading stays inside the calendar too, and so does its UTC one.
        {"9999-12-31T23:00:00+02:00", 3600, "9999-12-31T23:59:59.9999990+02:00"},
        {"9999-12-31T20:00:00-05:00", 0, "9999-12-31T18:59:59.9999990-05:00"},
        // Jumps longer than the calendar saturate instead of overflowing.
        {"2026-01-01T10:00:00+00:00", 1e300, "9999-12-31T23:59:59.9999990+00:00"},
        {"2026-01-01T10:00:00+00:00", 9.3e12, "9999-12-31T23:59:59.9999990+00:00"},
    };
    for (const Case& c : cases) {
        int64_t real = 2'000'000;
        SimulatedWallClock clock(*ParseIso8601(c.start), [&real] { return real; });
        clock.Jump(c.jump);
        // The second jump starts from the limit and must not move past it or wrap around.
        clock.Jump(c.jump);
        EXPECT_EQ(FormatIso8601(clock.NowLocal()), c.reads) << c.start;
        EXPECT_TRUE(ParseIso8601(FormatIso8601(clock.NowLocal()))) << c.start;
        EXPECT_TRUE(DateTime::FromBinary(clock.NowLocal().ToBinaryLocal(), clock.NowLocal().offsetSeconds)) << c.start;
        EXPECT_TRUE(DateTime::FromBinary(clock.NowUtc().ToBinaryUtc(), 0)) << c.start;
    }
}
