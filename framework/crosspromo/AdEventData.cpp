/*
 * Reads a flag from an ad event's text by trimming it, lowering its case and comparing it whole,
 * so " TRUE " gives true and "1" gives none.
 */
#include "framework/crosspromo/AdEventData.h"

#include <cctype>
#include <string>

namespace Strova::CrossPromo {

std::optional<bool> ParseAdEventFlag(std::string_view data) {
    // isspace is undefined for a negative char, hence the cast.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!data.empty() && blank(data.front())) data.remove_prefix(1);
    while (!data.empty() && blank(data.back())) data.remove_suffix(1);
    std::string lower(data);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

}  // namespace Strova::CrossPromo
