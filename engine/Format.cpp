/*
 * Formats numbers and text into composite strings, and parses numbers back from text. FormatList
 * scans the format for "{index,alignment:format}" items and has FormatArg::ToText write each
 * argument. ToText turns a number into a Decimal, rounds it there digit by digit, and lays it out
 * through Fixed, General or Custom with the separators of a Culture. The layout helpers Fixed and
 * General do not round, so the rounding has to come first. Format errors are not reported: a
 * malformed item is copied to the output as it stands. Parsing ignores cultures and yields none
 * unless the whole trimmed text is a number.
 */
#include "engine/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr int MaxPrecision = 99;
// Significant digits a float is rounded to, and the exponent at which its default text turns
// scientific: 10000000 gives "1E+07".
constexpr int FloatDigits = 7;
constexpr int DoubleDigits = 15;
// Two bytes but one character, so padding measured in bytes would come out too short for texts
// grouped with it.
constexpr const char* Nbsp = "\xC2\xA0";

// A decimal number: value = 0.digits × 10^point. No leading or trailing zeros in `digits`;
// empty digits mean zero.
struct Decimal {
    std::string digits;
    // How many digits stand before the decimal point; a negative value counts zeros after it.
    // 1234.5 is "12345" with point 4, and 0.0012 is "12" with point -2.
    int point = 0;
    // May stay set on a value that was rounded to zero; Sign then leaves the minus out.
    bool negative = false;

    bool IsZero() const { return digits.empty(); }

    // Restores the rule that no zeros stand at either end. Dropping leading zeros moves the point,
    // dropping trailing ones does not: "00120" with point 3 becomes "12" with point 1, still 1.2.
    void Trim() {
        size_t lead = digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            digits.clear();
            point = 0;
            return;
        }
        digits.erase(0, lead);
        point -= static_cast<int>(lead);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    // Keeps the first `keep` digits, rounding half away from zero.
    void RoundAt(int keep) {
        // The first digit lies more than one place behind the last kept one, so nothing can round
        // up: 0.004 to one decimal has point -2, keep is -1, and the result is zero. A keep of 0
        // still goes on, since 0.06 to one decimal must become 0.1.
        if (keep < 0) {
            digits.clear();
            Trim();
            return;
        }
        if (static_cast<size_t>(keep) >= digits.size()) return;
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            // Carries through the nines. When all kept digits were nines, or none were kept, a new
            // leading 1 is needed and the point moves: 9.96 to one decimal keeps "99", which
            // becomes "100" with point 2, so 10.
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
        Trim();
    }
    void RoundSignificant(int count) { RoundAt(count); }
    // The digits to keep are those before the point plus the decimals: 12.345 to two decimals
    // keeps 2 + 2 digits and gives 12.35. With a negative point the sum can be below zero, which
    // RoundAt accepts.
    void RoundDecimals(int decimals) { RoundAt(point + decimals); }

    // Answers '0' outside the stored digits on both sides, so callers get the trimmed zeros back:
    // for 0.05 (digits "5", point -1) three fraction digits read the indexes -1, 0 and 1 and give
    // "050".
    char DigitAt(int index) const {  // index 0 = first digit after the leading "0."
        return index >= 0 && static_cast<size_t>(index) < digits.size() ? digits[static_cast<size_t>(index)] : '0';
    }
    // The integer part without leading zeros; empty when it is zero.
    std::string IntegerDigits() const {
        std::string out;
        for (int i = 0; i < point; ++i) out += DigitAt(i);
        return out;
    }
    std::string FractionDigits(int count) const {
        std::string out;
        for (int i = 0; i < count; ++i) out += DigitAt(point + i);
        return out;
    }
};

Decimal FromMagnitude(uint64_t magnitude, bool negative) {
    Decimal d;
    d.digits = std::to_string(magnitude);
    // Taken before Trim, while the digit count still equals the integer length: 1200 gets point 4
    // and is then trimmed to "12".
    d.point = static_cast<int>(d.digits.size());
    d.negative = negative;
    d.Trim();
    return d;
}

Decimal FromInt(int64_t value) {
    // Negates in unsigned arithmetic, because the smallest int64_t has no positive counterpart and
    // a plain minus would overflow.
    uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    return FromMagnitude(magnitude, value < 0);
}

// The exact decimal value of a finite double: as many fraction digits as it has fraction bits.
Decimal Exact(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (magnitude == 0) return d;
    int exponent = 0;
    double mantissa = std::frexp(magnitude, &exponent);
    // The mantissa lies in [0.5, 1), so scaling by 2^53 gives a whole number without loss; the
    // value is then bits × 2^(exponent - 53).
    auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    int trailing = 0;
    while (trailing < 53 && ((bits >> trailing) & 1u) == 0) ++trailing;
    // Each fraction bit needs exactly one decimal digit. For 0.75 the exponent is 0 and 51 low
    // bits are zero, so 53 - 0 - 51 = 2 digits, enough for to_chars to print it without rounding.
    int fractionDigits = std::max(0, 53 - exponent - trailing);
    // The largest double has 309 integer digits, so 320 extra characters leave room for them and
    // the point.
    std::string buf(static_cast<size_t>(fractionDigits) + 320, '\0');
    auto result = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, fractionDigits);
    buf.resize(static_cast<size_t>(result.ptr - buf.data()));
    size_t dot = buf.find('.');
    // With no fraction digits to_chars writes no point, and the whole text is the integer part.
    if (dot == std::string::npos) dot = buf.size();
    else buf.erase(dot, 1);
    d.digits = std::move(buf);
    d.point = static_cast<int>(dot);
    d.Trim();
    return d;
}

// Reads the shortest round-trip digits of to_chars' scientific form ("3.3333333e+01").
template <class F>
Decimal Shortest(F value) {
    // F decides how many digits are needed: 0.1 as a float gives the single digit "1", while the
    // same value widened to double would need many more. Callers must therefore pass a float as a
    // float.
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    // from_chars does not accept a leading plus, which to_chars writes for exponents of zero and
    // above.
    if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    // Scientific form has one digit before its point and Decimal has none, hence the one more:
    // "3.3e+01" becomes "33" with point 2.
    d.point = exponent + 1;
    d.Trim();
    return d;
}

// Expects the value after rounding, so that -0.001 with two decimals reads "0.00" and not "-0.00".
std::string Sign(const Decimal& d) { return d.negative && !d.IsZero() ? "-" : ""; }

std::string Group(const std::string& integerDigits, const std::string& separator) {
    std::string out;
    size_t n = integerDigits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" seven digits are left at index 0, six at index 1 and
        // three at index 4, which gives 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += integerDigits[i];
    }
    return out;
}

// Only lays out: `rounded` must already be rounded to `decimals`, since further digits would be
// cut off here. Missing fraction digits are filled with zeros.
std::string Fixed(const Decimal& rounded, int decimals, bool grouped, const Culture& culture) {
    std::string integer = rounded.IntegerDigits();
    if (integer.empty()) integer = "0";
    std::string out = Sign(rounded) + (grouped ? Group(integer, culture.groupSeparator) : integer);
    if (decimals > 0) out += culture.decimalSeparator + rounded.FractionDigits(decimals);
    return out;
}

// Shortest layout of significant digits: plain unless the exponent is below -4 or reaches
// `precision`, then d.dddE+XX.
std::string General(const Decimal& d, int precision, const Culture& culture) {
    // `precision` picks the layout but cuts no digits, so a caller can pass more significant
    // digits than that.
    if (d.IsZero()) return "0";
    std::string out = Sign(d);
    int exponent = d.point - 1;
    const std::string& digits = d.digits;
    // 0.0001 has point -3 and exponent -4, so it stays plain; 0.00001 has exponent -5 and becomes
    // "1E-05".
    if (exponent < -4 || exponent >= precision) {
        out += digits[0];
        if (digits.size() > 1) out += culture.decimalSeparator + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        int a = exponent < 0 ? -exponent : exponent;
        if (a < 10) out += '0';
        out += std::to_string(a);
    } else if (d.point <= 0) {
        // The negated point is the number of zeros after the separator: "1" with point -3 gives
        // "0.0001".
        out += "0" + culture.decimalSeparator + std::string(static_cast<size_t>(-d.point), '0') + digits;
    } else if (static_cast<size_t>(d.point) >= digits.size()) {
        // Puts back the zeros that Trim removed from a whole number: "12" with point 4 gives
        // "1200".
        out += digits + std::string(static_cast<size_t>(d.point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(d.point)) + culture.decimalSeparator +
               digits.substr(static_cast<size_t>(d.point));
    }
    return out;
}

// ---- custom formats

struct Token {
    enum class Type { Zero, Hash, Point, Comma, Percent, Literal } type;
    // Filled for Literal only; the other types are written from the number or the culture.
    std::string text;
};

// Splits a custom format byte by byte. Characters without a meaning here, ';' and letters
// included, become literals; the bytes of a multi-byte character follow one another as single
// literals and so come out unchanged.
std::vector<Token> Tokenize(std::string_view format) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        switch (c) {
            case '0': tokens.push_back({Token::Type::Zero, {}}); break;
            case '#': tokens.push_back({Token::Type::Hash, {}}); break;
            case '.': tokens.push_back({Token::Type::Point, {}}); break;
            case ',': tokens.push_back({Token::Type::Comma, {}}); break;
            case '%': tokens.push_back({Token::Type::Percent, {}}); break;
            case '\\':
                // Takes the next byte literally, whatever it is; a backslash at the very end shows
                // nothing.
                if (i + 1 < format.size()) tokens.push_back({Token::Type::Literal, std::string(1, format[++i])});
                break;
            case '\'':
            case '"': {
                size_t end = format.find(c, i + 1);
                // Without a closing quote the rest of the format is literal text.
                if (end == std::string_view::npos) end = format.size();
                tokens.push_back({Token::Type::Literal, std::string(format.substr(i + 1, end - i - 1))});
                i = end;
                break;
            }
            default: tokens.push_back({Token::Type::Literal, std::string(1, c)});
        }
    }
    return tokens;
}

bool IsDigitToken(const Token& t) { return t.type == Token::Type::Zero || t.type == Token::Type::Hash; }

// Counts the digit places on both sides of the point, rounds to the fraction places, then walks
// the tokens and fills them in. 1234.5 with "#,##0.00" has four integer places (one forced), two
// forced fraction places and grouping, so it gives "1,234.50". A format with neither a digit place
// nor a point shows just the sign and its own text.
std::string Custom(Decimal d, std::string_view format, const Culture& culture) {
    std::vector<Token> tokens = Tokenize(format);
    // The token count stands for "no point", which makes every digit place an integer place.
    size_t pointIndex = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type == Token::Type::Point) {
            if (pointIndex == tokens.size()) pointIndex = i;
            else tokens[i].type = Token::Type::Comma;  // a second point shows nothing
        }
    }

    int integerPlaces = 0, minInteger = 0, fractionPlaces = 0, minFraction = 0, percents = 0;
    bool grouped = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.type == Token::Type::Percent) ++percents;
        if (!IsDigitToken(t)) continue;
        if (i < pointIndex) {
            ++integerPlaces;
        } else {
            ++fractionPlaces;
            // The last '0' forces all places before it too: "0.0#0" shows at least three fraction
            // digits, "0.0##" at least one.
            if (t.type == Token::Type::Zero) minFraction = fractionPlaces;
        }
    }
    // Integer digits forced by '0': every place from the first '0' to the point.
    {
        int seen = 0;
        for (size_t i = 0; i < pointIndex; ++i) {
            if (!IsDigitToken(tokens[i])) continue;
            if (tokens[i].type == Token::Type::Zero) {
                // In "#0#" one place is seen before the '0', so 3 - 1 = 2 digits are forced and 7
                // shows as "07".
                minInteger = integerPlaces - seen;
                break;
            }
            ++seen;
        }
    }
    // A comma between integer places groups thousands.
    for (size_t i = 0; i < pointIndex; ++i) {
        if (tokens[i].type != Token::Type::Comma) continue;
        bool before = std::any_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(i), IsDigitToken);
        bool after = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 tokens.begin() + static_cast<std::ptrdiff_t>(pointIndex), IsDigitToken);
        // A comma before the first or after the last integer place has no effect; it does not
        // scale the number.
        if (before && after) grouped = true;
    }

    // Each percent sign multiplies by 100, and must do so before the rounding: 0.1234 with "0.0%"
    // becomes 12.34 and then 12.3. Zero has to keep point 0, or IntegerDigits would return zeros
    // for it.
    if (!d.IsZero()) d.point += 2 * percents;
    d.RoundDecimals(fractionPlaces);
    std::string integer = d.IntegerDigits();
    if (static_cast<int>(integer.size()) < minInteger)
        integer.insert(0, static_cast<size_t>(minInteger) - integer.size(), '0');
    // The loop below drops trailing zeros down to the forced count, so places from '#' vanish when
    // they have nothing to show.
    std::string fraction = d.FractionDigits(fractionPlaces);
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.pop_back();

    // The sign goes ahead of the literals too: -5 with "$0" gives "-$5".
    std::string out = Sign(d);
    const int length = static_cast<int>(integer.size());
    int place = 0;
    int fractionIndex = 0;
    bool integerWritten = false;
    // With grouping the integer part is written in one piece at the first integer place, so
    // literals standing between later places follow it.
    auto writeIntegerOnce = [&] {
        if (integerWritten) return;
        integerWritten = true;
        out += grouped ? Group(integer, culture.groupSeparator) : integer;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i < pointIndex && IsDigitToken(t)) {
            int fromRight = integerPlaces - 1 - place;
            if (grouped) {
                writeIntegerOnce();
            } else {
                // Digits beyond the number of places go in front of the first one: 12345 with
                // "00-00" writes "1" here and ends as "123-45".
                if (place == 0 && length > integerPlaces) out += integer.substr(0, static_cast<size_t>(length - integerPlaces));
                // A place further left than the number reaches writes nothing; forced zeros are
                // already part of `integer`.
                if (fromRight < length) out += integer[static_cast<size_t>(length - 1 - fromRight)];
            }
            ++place;
        } else if (i > pointIndex && IsDigitToken(t)) {
            if (fractionIndex < static_cast<int>(fraction.size())) out += fraction[static_cast<size_t>(fractionIndex)];
            ++fractionIndex;
        } else if (t.type == Token::Type::Point) {
            // A format such as ".00" has no place to write the integer part, so it is written
            // before the separator: 12.5 gives "12.50" and 0.5 gives ".50".
            if (integerPlaces == 0) writeIntegerOnce();
            // No separator without fraction digits: 3 with "0.#" is "3".
            if (!fraction.empty()) out += culture.decimalSeparator;
        } else if (t.type == Token::Type::Percent) {
            out += '%';
        } else if (t.type == Token::Type::Literal) {
            out += t.text;
        }
    }
    return out;
}

// "N2" → ('N', 2); "N" → ('N', -1); anything else is a custom format.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    // An empty format means the default text, the same as "G".
    if (format.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // A letter and two digits at most, which also keeps the sum below from overflowing; a longer
    // text is read as a custom format.
    if (format.size() > 3) return false;
    int p = -1;
    if (format.size() > 1) {
        p = 0;
        for (char digit : format.substr(1)) {
            if (digit < '0' || digit > '9') return false;
            p = p * 10 + (digit - '0');
        }
    }
    // Lower-case letters mean the same as capitals: "n2" is "N2".
    letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    precision = std::min(p, MaxPrecision);
    return true;
}

// Expects a text in the invariant form, which has at most one point and no group separators.
std::string LocalizeDefault(std::string text, const Culture& culture) {
    if (culture.decimalSeparator == ".") return text;
    size_t dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, culture.decimalSeparator);
    return text;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

size_t CodePoints(std::string_view text) {
    // Counts the bytes that do not continue a UTF-8 character (those are 10xxxxxx), so a two-byte
    // letter counts once.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view TrimSpaces(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Strips one leading '+' that is followed by a digit or a point.
bool StripPlus(std::string_view& text) {
    if (text.empty() || text.front() != '+') return true;
    // from_chars takes no leading plus, so it is removed here. A second sign or an empty rest is
    // refused; other wrong characters are left for from_chars to find.
    text.remove_prefix(1);
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

template <class I>
std::optional<I> ParseInteger(std::string_view text) {
    text = TrimSpaces(text);
    if (!StripPlus(text) || text.empty()) return std::nullopt;
    I value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool IsPlainNumber(std::string_view text) {
    // from_chars also reads "inf" and "nan"; numbers here are digits only.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    return true;
}

template <class F>
std::optional<F> ParseReal(std::string_view text) {
    text = TrimSpaces(text);
    if (!StripPlus(text) || text.empty() || !IsPlainNumber(text)) return std::nullopt;
    F value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    // from_chars reports too large and too small alike and leaves the value untouched, so a wider
    // type tells them apart: for a float, 1e-50 reads as 0 and 1e40 is refused.
    if (ec == std::errc::result_out_of_range) {
        // Too small values read as zero or subnormal; too large ones are rejected.
        long double wide = 0;
        auto [wideEnd, wideEc] = std::from_chars(text.data(), text.data() + text.size(), wide);
        if (wideEc != std::errc() || wideEnd != text.data() + text.size()) return std::nullopt;
        if (std::fabs(wide) > static_cast<long double>(std::numeric_limits<F>::max())) return std::nullopt;
        return static_cast<F>(wide);
    }
    if (ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

// ---- Culture

const Culture& Culture::Invariant() {
    static const Culture invariant{};
    return invariant;
}

// Finds the separators by the whole name first and by the language alone otherwise: "de_CH" has a
// rule of its own, "de-AT" takes that of "de". The name is stored as it was given.
Culture Culture::ForName(std::string_view name) {
    Culture c;
    c.name = std::string(name);
    std::string lower;
    for (char ch : name) lower += ch == '_' ? '-' : static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    std::string language = lower.substr(0, lower.find('-'));

    struct Rule {
        const char* name;
        const char* decimal;
        const char* group;
    };
    // Regions that differ from their language come first.
    static const Rule rules[] = {
        {"es-mx", ".", ","}, {"es-us", ".", ","}, {"de-ch", ".", "\xE2\x80\x99"}, {"pt-pt", ",", Nbsp},
        {"de", ",", "."},    {"es", ",", "."},    {"it", ",", "."},               {"nl", ",", "."},
        {"pt", ",", "."},    {"tr", ",", "."},    {"id", ",", "."},               {"da", ",", "."},
        {"el", ",", "."},    {"ro", ",", "."},    {"hr", ",", "."},               {"sl", ",", "."},
        {"sr", ",", "."},    {"vi", ",", "."},    {"ca", ",", "."},               {"fr", ",", Nbsp},
        {"ru", ",", Nbsp},   {"pl", ",", Nbsp},   {"cs", ",", Nbsp},              {"sk", ",", Nbsp},
        {"sv", ",", Nbsp},   {"nb", ",", Nbsp},   {"no", ",", Nbsp},              {"fi", ",", Nbsp},
        {"uk", ",", Nbsp},   {"hu", ",", Nbsp},   {"bg", ",", Nbsp},              {"lt", ",", Nbsp},
        {"lv", ",", Nbsp},   {"et", ",", Nbsp},   {"kk", ",", Nbsp},              {"be", ",", Nbsp},
    };
    for (const Rule& r : rules) {
        // A rule with a region has to match the whole name. The first match wins, so a region
        // listed after its language would not be reached.
        if (lower == r.name || (std::string_view(r.name).find('-') == std::string_view::npos && language == r.name)) {
            c.decimalSeparator = r.decimal;
            c.groupSeparator = r.group;
            return c;
        }
    }
    // An unknown name keeps the separators a Culture starts with.
    return c;
}

// ---- FormatArg

FormatArg::FormatArg(const FormatArg& other)
    : _kind(other._kind), _int(other._int), _uint(other._uint), _double(other._double), _char(other._char),
      _text(other._text.data() == &other._char ? std::string_view(&_char, 1) : other._text) {}

// Text and bool ignore the format. Numbers take a standard format when ParseStandard accepts it,
// and a custom one otherwise.
std::string FormatArg::ToText(std::string_view format, const Culture& culture) const {
    switch (_kind) {
        case Kind::Text: return std::string(_text);
        case Kind::Bool: return _int ? "True" : "False";
        default: break;
    }
    const bool integral = _kind == Kind::Int || _kind == Kind::UInt;
    // Has to come before `value`, because Exact can only expand finite numbers.
    if (!integral && !std::isfinite(_double)) return NonFinite(_double);

    auto value = [&] {
        if (_kind == Kind::Int) return FromInt(_int);
        if (_kind == Kind::UInt) return FromMagnitude(_uint, false);
        Decimal d = Exact(_double);
        // Removes the binary remainder before the format rounds again: 2.675 is stored as
        // 2.67499999999999982..., becomes 2.675 at 15 digits, and "F2" then gives 2.68 instead of
        // 2.67.
        d.RoundSignificant(_kind == Kind::Float ? FloatDigits : DoubleDigits);
        return d;
    };
    auto defaultText = [&] {
        if (_kind == Kind::Int) return std::to_string(_int);
        if (_kind == Kind::UInt) return std::to_string(_uint);
        return LocalizeDefault(
            _kind == Kind::Float ? FloatToString(static_cast<float>(_double)) : DoubleToString(_double), culture);
    };

    char letter = 0;
    int precision = -1;
    if (!ParseStandard(format, letter, precision)) return Custom(value(), format, culture);
    switch (letter) {
        case 'G': {
            // "G0" means the same as "G".
            if (precision <= 0) return defaultText();
            Decimal d = value();
            d.RoundSignificant(precision);
            // The precision also sets where the scientific form begins: 12345 with "G3" is rounded
            // to three digits, has exponent 4 and gives "1.23E+04".
            return General(d, precision, culture);
        }
        case 'F':
        case 'N': {
            int decimals = precision < 0 ? 2 : precision;
            Decimal d = value();
            d.RoundDecimals(decimals);
            return Fixed(d, decimals, letter == 'N', culture);
        }
        case 'D': {
            // A float or double has no "D" form and falls through to the default text.
            if (!integral) break;
            Decimal d = value();
            std::string digits = d.IntegerDigits();
            if (digits.empty()) digits = "0";
            // The precision is a minimum of digits and does not count the sign: -5 with "D3" gives
            // "-005".
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return Sign(d) + digits;
        }
        case 'R': {
            if (integral) return defaultText();
            // Narrowed back to float first, so that the digits are the shortest for a float and
            // not for its widened value.
            Decimal d = _kind == Kind::Float ? Shortest(static_cast<float>(_double)) : Shortest(_double);
            return General(d, _kind == Kind::Float ? FloatDigits : DoubleDigits, culture);
        }
        default: break;
    }
    // Letters without a case above end here: they give the default text, not an error.
    return defaultText();
}

// ---- composite formats

std::string FormatList(const Culture& culture, std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            out += '}';
            // "}}" is an escaped brace; a single one outside an item is copied as well.
            i += i + 1 < format.size() && format[i + 1] == '}' ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // The first '}' closes the item, so the format inside it cannot contain one.
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            out += format.substr(i);
            break;
        }
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view formatText;
        // The colon is split off before the comma, so the comma in "{0:#,##0}" belongs to the
        // format and is not taken for an alignment.
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            formatText = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        std::string_view alignText;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            alignText = TrimSpaces(item.substr(comma + 1));
            item = item.substr(0, comma);
        }
        item = TrimSpaces(item);
        size_t index = 0;
        int alignment = 0;
        bool ok = !item.empty() && item.front() != '+' && item.front() != '-';
        if (ok) {
            auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
            ok = ec == std::errc() && end == item.data() + item.size() && index < args.size();
        }
        if (ok && !alignText.empty()) {
            auto parsed = ParseInt(alignText);
            // Bounds the padding: a width of 10000 or more makes the item malformed.
            ok = parsed.has_value() && *parsed > -10000 && *parsed < 10000;
            if (ok) alignment = *parsed;
        }
        if (!ok) {
            // Copies the item with its braces: "{3}" with two arguments stays "{3}".
            out += format.substr(i, close - i + 1);
            i = close + 1;
            continue;
        }
        std::string text = args[index].ToText(formatText, culture);
        size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        size_t length = CodePoints(text);
        if (length < width) {
            // A positive width aligns right and a negative one left: 42 gives "   42" for 5 and
            // "42   " for -5. A longer text is not cut.
            if (alignment > 0) text.insert(0, width - length, ' ');
            else text.append(width - length, ' ');
        }
        out += text;
        i = close + 1;
    }
    return out;
}

// ---- invariant texts and parsing

std::string FloatToString(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal d = Exact(value);
    // Seven digits read better than the shortest form but may not read back to the same float: one
    // third gives "0.3333333".
    d.RoundSignificant(FloatDigits);
    return General(d, FloatDigits, Culture::Invariant());
}

std::string DoubleToString(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Uses the shortest digits that read back to the same double, up to 17 of them: 0.1 + 0.2
    // gives "0.30000000000000004".
    return General(Shortest(value), DoubleDigits, Culture::Invariant());
}

std::optional<int32_t> ParseInt(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }
// The decimal separator is a point whatever the culture, and group separators are refused: "1,5"
// gives none.
std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

}  // namespace engine
