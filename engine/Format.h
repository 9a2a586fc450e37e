#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Number and composite text formatting as the game's texts expect it, independent of the C
// locale: "{0}", "{1:00}", "{0:N2}", "{0,-8:F1}", "{0:0.#}". Formats follow these rules:
//   ""/G     default text; floats keep 7 significant digits ("33.33333"), doubles the
//            shortest text that reads back the same; E notation outside 1e-5 .. 1e7 / 1e15
//   Gn       n significant digits
//   Fn, Nn   n decimals (default 2), N with group separators
//   Dn       integers only: at least n digits
//   R        floats and doubles: the shortest text that reads back the same
//   custom   '0' digit or zero, '#' digit if any, '.' decimal point, ',' grouping, '%'
//            percent, quoted or backslash-escaped literals, anything else literal (one
//            section: ';' is a literal too)
// Floats are reduced to 7 and doubles to 15 significant digits before a format rounds them,
// and rounding takes halves away from zero, so 1.05f with F1 reads "1.1". A rounded zero never
// shows a minus sign. Booleans read "True"/"False"; texts ignore the format.
namespace engine {

// The separators a locale writes numbers with. The default is the invariant culture.
struct Culture {
    std::string name;  // empty for the invariant culture
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";

    static const Culture& Invariant();
    // The conventions of a language or language-region name ("de", "de-DE", "pt_BR"); names
    // the table does not know give the invariant separators under that name.
    static Culture ForName(std::string_view name);
};

// One argument of a composite format. It views its text, so it lives only for the call.
class FormatArg {
public:
    FormatArg(bool value) : _kind(Kind::Bool), _int(value ? 1 : 0) {}
    FormatArg(char value) : _kind(Kind::Text), _char(value), _text(&_char, 1) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char>,
                                        int> = 0>
    FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Int;
            _int = value;
        } else {
            _kind = Kind::UInt;
            _uint = value;
        }
    }
    FormatArg(float value) : _kind(Kind::Float), _double(value) {}
    FormatArg(double value) : _kind(Kind::Double), _double(value) {}
    FormatArg(const char* value) : _kind(Kind::Text), _text(value ? value : "") {}
    FormatArg(std::string_view value) : _kind(Kind::Text), _text(value) {}
    FormatArg(const std::string& value) : _kind(Kind::Text), _text(value) {}
    FormatArg(const FormatArg& other);
    FormatArg& operator=(const FormatArg&) = delete;

    // The value's text under a format specifier (the part after ':' in "{0:N2}").
    std::string ToText(std::string_view format, const Culture& culture) const;

private:
    enum class Kind { Bool, Int, UInt, Float, Double, Text };
    Kind _kind = Kind::Int;
    int64_t _int = 0;
    uint64_t _uint = 0;
    double _double = 0;
    char _char = 0;
    std::string_view _text;
};

// Replaces each "{index[,alignment][:format]}" with the argument's text; "{{" and "}}" write
// braces. An item that is malformed or names a missing argument is written unchanged.
std::string FormatList(const Culture& culture, std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(const Culture& culture, std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(culture, format, list);
}
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return Format(Culture::Invariant(), format, args...);
}

// One value's text, as "{0:format}" would write it.
template <class T>
std::string ToText(const T& value, std::string_view format = {}, const Culture& culture = Culture::Invariant()) {
    return FormatArg(value).ToText(format, culture);
}

// Invariant default texts: 7 significant digits for floats, shortest round trip for doubles.
std::string FloatToString(float value);
std::string DoubleToString(double value);

// Locale-independent parsing: optional surrounding spaces, an optional sign, digits with an
// optional '.' fraction and exponent. Anything else, or a value out of range, gives none.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine
