/*
 * Reads JSON text without throwing and writes values back as JSON, log previews or plain
 * configuration text. ParseJson scans the raw text for NUL bytes and excessive nesting before the
 * recursive work starts, then turns parser exceptions into an error string. On the way out,
 * DumpJson is the common writer: JsonPreview uses it for scalars and TextForm for containers,
 * while TextForm lays out floating-point numbers itself through FormatDouble.
 */
#include "engine/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/Console.h"

namespace engine {

namespace {
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// Shortest round-trip digits, laid out fixed for decimal exponents -4..14 and scientific
// otherwise ("1E+20", "1E-05"), the layout players' configuration tools expect.
std::string FormatDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[64];
    // Scientific form gives the shortest digits and the exponent separately: 1234.5 becomes
    // "1.2345e+03", so digits is "12345" and exponent is 3.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    size_t e = sci.find('e');
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the
            // digits.
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
            // All digits are before the point; 5000 has digits "5" and exponent 3, so three zeros
            // are appended.
            out += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
        } else {
            // 1234.5 splits after exponent + 1 = 4 digits, giving "1234" and "5".
            out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                   digits.substr(static_cast<size_t>(exponent) + 1);
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    int a = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    // Exponents have at least two digits, so 1e-5 ends in "E-05".
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
}

// The deepest nesting of arrays and objects outside strings, or the offset of a NUL byte (which
// the parser would take for the end of the text). Stops early once the limit is passed.
struct Scan {
    int depth = 0;
    size_t nulAt = std::string_view::npos;
};
// One pass without recursion, so the depth of the input cannot exhaust the stack here. Brackets
// are not matched by kind; malformed text is left for the parser to reject.
Scan ScanNesting(std::string_view text) {
    Scan scan;
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') {
            scan.nulAt = i;
            return scan;
        }
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside strings are not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > scan.depth) scan.depth = depth;
            // Depth is now one past the limit, which is how ParseJson recognises the refusal.
            if (depth > MaxJsonDepth) return scan;
        } else if (c == ']' || c == '}') --depth;
    }
    return scan;
}
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
    Scan scan = ScanNesting(text);
    if (scan.nulAt != std::string_view::npos) {
        if (error) *error = "a NUL byte at offset " + std::to_string(scan.nulAt);
        return std::nullopt;
    }
    if (scan.depth > MaxJsonDepth) {
        if (error) *error = "nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string JsonPreview(const Json& value, size_t limit) {
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + " items";
    if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
    std::string shown = DumpJson(value);
    // The dots count towards the limit: at 60, a longer text keeps 57 bytes. A limit of 3 or less
    // leaves the text uncut.
    if (shown.size() > limit && limit > 3) shown = shown.substr(0, limit - 3) + "...";
    return shown;
}

std::string DumpJson(const Json& value) {
    try {
        return value.dump();
    } catch (const Json::type_error&) {
        Console::Warning("JSON text holds invalid UTF-8; the bad bytes were replaced");
        // An indent of -1 keeps the output compact, as in the first attempt; only the error
        // handling differs.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

Json FloatToJson(float value) {
    // Infinities and NaN have no JSON number, so they skip the digit round trip; the library dumps
    // them as null.
    if (!std::isfinite(value)) return Json(static_cast<double>(value));
    char buf[32];
    // Shortest digits for the float, reread as a double: 0.1f gives "0.1" and then the double
    // nearest 0.1. A direct cast would carry the float's rounding error into the text.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return Json(d);
}

std::string TextForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        case Json::value_t::number_unsigned:
            // Kept apart from signed integers, since values above the int64_t maximum would not
            // fit there.
            return std::to_string(value.get<uint64_t>());
        case Json::value_t::number_float:
            return FormatDouble(value.get<double>());
        case Json::value_t::binary:
        case Json::value_t::object:
        case Json::value_t::array:
            break;
    }
    return DumpJson(value);
}

}  // namespace engine
