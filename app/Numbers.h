/*
 * Turns text into a double or an unsigned 64-bit integer with std::from_chars, giving nullopt when
 * characters are left over or the value is out of range.
 */
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

// Strict, locale-independent number parsing for the command line and scripts: the whole text
// must be the number.
inline std::optional<double> ParseFiniteNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars accepts a leading minus but no plus, so one plus is dropped here; "+-5" and "++5"
    // are refused.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

inline std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
