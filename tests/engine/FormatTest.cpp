/*
 * Fixes the exact texts that numbers and composite format strings turn into, and what the parsers
 * accept in return. Most tests are tables whose rows hold the produced text next to the expected
 * one and are compared in a loop. They go from placeholders and malformed items through standard,
 * cultural and custom number formats to plain float and double texts. The last test parses texts
 * back and covers the limits where a value is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/Format.h"

using namespace engine;

namespace {
const Culture German = Culture::ForName("de-DE");
const Culture French = Culture::ForName("fr-FR");

// The text is produced while the table is being built, so the loops merely compare and a failure
// shows both strings.
struct Case {
    std::string got;
    const char* expected;
};
}  // namespace

TEST(Format, CompositeItems) {
    // Zeros set a minimum width that never cuts digits and leaves out the sign: 123 stays 123 and
    // -5 becomes -05. After a comma, a positive width aligns right and a negative one left. The
    // smallest int64 is included because its magnitude does not fit in an int64.
    const Case cases[] = {
        {Format("{0}", 7), "7"},
        {Format("{0} and {1}", true, "x"), "True and x"},
        {Format("{1}{0}{1}", 'a', false), "FalseaFalse"},
        {Format("level_{0:00}_start", 1), "level_01_start"},
        {Format("level_{0:00}_start", 20), "level_20_start"},
        {Format("{0:00}", 123), "123"},
        {Format("{0:00}", -5), "-05"},
        {Format("{{0}} is {0}", 3), "{0} is 3"},
        {Format("{0,5}|{1,-4}|", 42, "ab"), "   42|ab  |"},
        {Format("{0:D3} {1:D3}", 7, -7), "007 -007"},
        {Format("{0}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {Format("{0:N0}", std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615"},
        {Format("{0}", std::string("text")), "text"},
        {Format("{0:N2}", "not a number"), "not a number"},
        {Format("Lv {0}", static_cast<int16_t>(3)), "Lv 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, MalformedItemsAreWrittenUnchanged) {
    // A bad item is copied as it stands and the rest of the string is still formatted, so "{x}
    // {0}" gives "{x} 5".
    const Case cases[] = {
        {Format("{1}", 5), "{1}"},
        {Format("{0", 5), "{0"},
        {Format("{x} {0}", 5), "{x} 5"},
        {Format("{-1}", 5), "{-1}"},
        {Format("a}b", 5), "a}b"},
        {Format("{}", 5), "{}"},
        {Format("{0,x}", 5), "{0,x}"},
        {Format("{0:Q9}", 5), "5"},  // an unknown standard format gives the default text
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, FixedAndNumberFormatsRoundHalvesAwayFromZero) {
    // Rounding works on the short decimal text, not on the exact binary value. 1.05f is really
    // about 1.04999995 and 2.675 slightly below 2.675, yet they must give 1.1 and 2.68. A carry
    // can also add a group: 999.999 becomes 1,000.00.
    const Case cases[] = {
        {Format("{0:N2}", 1234.5f), "1,234.50"},
        {Format("{0:N2}", 0.125), "0.13"},
        {Format("{0:N2}", -0.125), "-0.13"},
        {Format("{0:N}", 1234567.891), "1,234,567.89"},
        {Format("{0:N2}", 999.999), "1,000.00"},
        {Format("{0:F1}", 1.05f), "1.1"},
        {Format("{0:F1}", 1050 / 1000.0f), "1.1"},
        {Format("{0:F1}", 1001 / 1000.0f), "1.0"},
        {Format("{0:F1}", 1.25), "1.3"},
        {Format("{0:F2}", 2.675), "2.68"},
        {Format("{0:F0}", 2.5), "3"},
        {Format("{0:F1}", -0.04), "0.0"},  // a rounded zero shows no sign
        {Format("{0:F3}", 7), "7.000"},
        {Format("{0:F}", 0.1f), "0.10"},
        {Format("{0:F1}", 123456789.0f), "123456800.0"},  // a float keeps 7 digits
        {Format("{0:N2}", NAN), "NaN"},
        {Format("{0:F1}", -INFINITY), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, CultureSeparators) {
    // Separators depend on both culture and format: N groups the digits, while a plain {0} changes
    // just the decimal sign. The French separator is a no-break space, two bytes in UTF-8; its
    // literal is split because the hex escape would otherwise swallow the digits after it.
    const Case cases[] = {
        {Format(German, "{0:N2}", 1234.5f), "1.234,50"},
        {Format(German, "{0:N2}", 0.5), "0,50"},
        {Format(German, "{0:F1}k", 1.5f), "1,5k"},
        {Format(German, "{0}", 1.5), "1,5"},
        {Format(German, "{0}", 1234), "1234"},
        {Format(German, "{0:0.#}", 2.25), "2,3"},
        {Format(French, "{0:N2}", 1234.5), "1\xC2\xA0" "234,50"},
        {Format("{0:N2}", 1234.5), "1,234.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);

    struct NameCase { const char* name; const char* decimal; const char* group; };
    // Hyphen and underscore are both accepted, and a language without a region is enough. The
    // region can override the language, as es-MX differs from es-ES, and an unknown name falls
    // back to point and comma.
    const NameCase names[] = {
        {"de-DE", ",", "."}, {"pt_BR", ",", "."}, {"es-MX", ".", ","}, {"es-ES", ",", "."},
        {"en-US", ".", ","}, {"ru", ",", "\xC2\xA0"}, {"xx-YY", ".", ","}, {"", ".", ","},
    };
    for (const auto& n : names) {
        const Culture c = Culture::ForName(n.name);
        // The name is kept as it was passed in, even when its separators come from the fallback.
        EXPECT_EQ(c.name, n.name);
        EXPECT_EQ(c.decimalSeparator, n.decimal) << n.name;
        EXPECT_EQ(c.groupSeparator, n.group) << n.name;
    }
}

TEST(Format, CustomNumberFormats) {
    // A 0 forces a digit and a # shows one only if it is needed, so zero under a lone # gives no
    // text. A percent sign multiplies by 100. Quoted or escaped characters are literals that the
    // digits flow around from the right: 930 in 00\:00 becomes 09:30.
    const Case cases[] = {
        {Format("{0:0.#}", 1.0), "1"},
        {Format("{0:0.#}", 1.26f), "1.3"},
        {Format("{0:0.#}", 0.04), "0"},
        {Format("{0:0.0}", 3), "3.0"},
        {Format("{0:#.##}", 0.5), ".5"},
        {Format("{0:#}", 0), ""},
        {Format("{0:#,##0}", 1234567), "1,234,567"},
        {Format("{0:#,##0.00}", -1234.5), "-1,234.50"},
        {Format("{0:000.00}", 3.14159), "003.14"},
        {Format("{0:0%}", 0.25), "25%"},
        {Format("{0:0.0'x'}", 2.5f), "2.5x"},
        {Format("{0:00\\:00}", 930), "09:30"},
        {Format("{0:+0}", 5), "+5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, FloatAndDoubleTexts) {
    // A float is written with at most 7 significant digits, and with an exponent from 1e7 upwards
    // or below 0.0001. R instead gives enough digits to read the same float back, hence 33.333332.
    const Case floats[] = {
        {FloatToString(100.0f / 3), "33.33333"},
        {FloatToString(0.0f), "0"},
        {FloatToString(1.0f), "1"},
        {FloatToString(0.1f), "0.1"},
        {FloatToString(-2.5f), "-2.5"},
        {FloatToString(0.0001f), "0.0001"},
        {FloatToString(1e-5f), "1E-05"},
        {FloatToString(1234567.0f), "1234567"},
        {FloatToString(1e7f), "1E+07"},
        {FloatToString(16777216.0f), "1.677722E+07"},
        {FloatToString(3.4028235e38f), "3.402823E+38"},
        {FloatToString(NAN), "NaN"},
        {FloatToString(INFINITY), "Infinity"},
        {Format("{0}", 100.0f / 3), "33.33333"},
        {Format("{0:R}", 100.0f / 3), "33.333332"},
        {Format("{0:G3}", 1234.5f), "1.23E+03"},
    };
    for (const auto& c : floats) EXPECT_EQ(c.got, c.expected);

    // Doubles get the shortest text that reads back to the same value, which takes 17 digits for
    // 0.1 + 0.2. The exponent form starts at 1e15 here, not at 1e7 as for floats.
    const Case doubles[] = {
        {DoubleToString(0.1), "0.1"},
        {DoubleToString(0.1 + 0.2), "0.30000000000000004"},
        {DoubleToString(2.0), "2"},
        {DoubleToString(-0.5), "-0.5"},
        {DoubleToString(123456789012345.0), "123456789012345"},
        {DoubleToString(1e15), "1E+15"},
        {DoubleToString(1e-5), "1E-05"},
        {DoubleToString(1.5e-7), "1.5E-07"},
        {DoubleToString(5e-324), "5E-324"},
    };
    for (const auto& c : doubles) EXPECT_EQ(c.got, c.expected);

    // The comparison is exact on purpose: a single lost digit would change the value. 5e-324 is
    // the smallest positive double.
    for (double v : {0.1, 1.2, 0.35 + 0.0000001, 1e-9, 123.456e200, 5e-324}) {
        auto back = ParseDouble(DoubleToString(v));
        ASSERT_TRUE(back) << v;
        EXPECT_EQ(*back, v);
    }
}

TEST(Format, ParsingIsStrictAndLocaleFree) {
    // An empty optional means the text is refused. Blanks around the number and one sign are
    // allowed; 2147483648 is one above the largest int32 and must fail instead of wrapping.
    struct IntCase { const char* text; std::optional<int32_t> value; };
    const IntCase ints[] = {
        {"42", 42}, {" 42 ", 42}, {"+7", 7}, {"-7", -7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"", {}}, {" ", {}}, {"4 2", {}}, {"1.5", {}}, {"2147483648", {}}, {"--1", {}}, {"+-1", {}},
        {"++1", {}}, {"0x10", {}}, {"1e3", {}}, {"1,000", {}}, {"+", {}},
    };
    for (const auto& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
    // These two are the UTC and local binary forms of 2000-01-01 that DateTimeTest.cpp works with,
    // so a date stored as decimal text can be read back.
    EXPECT_EQ(ParseInt64("5242508834427387904"), 5242508834427387904);
    EXPECT_EQ(ParseInt64("-8592549220854775808"), -8592549220854775808);

    struct FloatCase { const char* text; std::optional<float> value; };
    // Too small and too large are treated differently: 1e-50 becomes 0, while 1e39 exceeds the
    // float maximum of about 3.4e38 and is refused. NaN and Infinity are refused as well, so those
    // texts from FloatToString do not read back.
    const FloatCase floats[] = {
        {"1.5", 1.5f}, {".5", 0.5f}, {"5.", 5.0f}, {"-0.25", -0.25f}, {"+2", 2.0f}, {"1e3", 1000.0f},
        {"1E-05", 1e-5f}, {" 2.5\t", 2.5f}, {"1e-50", 0.0f}, {"33.33333", 33.33333f},
        {"1,5", {}}, {"abc", {}}, {"inf", {}}, {"Infinity", {}}, {"NaN", {}}, {"1e39", {}}, {"", {}}, {"1.5f", {}},
        {"0x1p3", {}},
    };
    for (const auto& c : floats) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(ParseDouble("0.30000000000000004"), 0.1 + 0.2);
    EXPECT_FALSE(ParseDouble("1e400"));
    EXPECT_EQ(ParseDouble("1e-400"), 0.0);
}
