/*
 * Pins the text IntToK gives for amounts on both sides of a thousand and at the limits of int,
 * then formats one amount again while the global locale writes its decimals with a comma.
 */
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <string>

#include "game/ui/StringFormatter.h"

namespace {
// A locale that writes decimals with a comma, as many devices do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(StringFormatter, IntToKKeepsUpToAThousandPlainAndShowsMoreAsThousandsWithOneDecimal) {
    struct Case {
        int amount;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},           {7, "7"},          {999, "999"},        {1000, "1000"},     {1001, "1.0k"},
        {1049, "1.0k"},     {1050, "1.1k"},    {1500, "1.5k"},      {1999, "2.0k"},     {12345, "12.3k"},
        {999999, "1000.0k"}, {-1, "-1"},       {-5000, "-5000"},    {INT_MIN, "-2147483648"},
        {INT_MAX, "2147484.0k"},  // divided as a float
    };
    for (const auto& c : cases) EXPECT_EQ(StringFormatter::IntToK(c.amount), c.text) << c.amount;
}

TEST(StringFormatter, IntToKWritesAPointWhateverTheLocale) {
    // The new locale takes ownership of the facet, and the old one goes back before the check so
    // that later tests do not inherit the comma.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    std::string text = StringFormatter::IntToK(2500);
    std::locale::global(previous);
    EXPECT_EQ(text, "2.5k");
}
