/*
 * Keeps header fields as a plain list searched in order, ignoring case in names, and builds the
 * two common kinds of request.
 */
#include "platform/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace platform {

// The size test comes first because std::equal reads as many characters of b as a has. Unsigned
// characters keep std::tolower defined for bytes above 127.
bool HttpHeaders::NameEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

void HttpHeaders::Add(std::string name, std::string value) { _entries.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::Set(std::string name, std::string value) {
    // Removal comes before name is moved away; the new field lands at the end of the list.
    Remove(name);
    Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(_entries, [&](const auto& e) { return NameEquals(e.first, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& e : _entries)
        if (NameEquals(e.first, name)) return e.second;
    return std::nullopt;
}

std::string HttpHeaders::Value(std::string_view name, std::string fallback) const {
    auto v = Get(name);
    // A field that is present but empty returns its empty value, not the fallback.
    return v ? *v : std::move(fallback);
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(json);
    r.headers.Set("Content-Type", "application/json");
    return r;
}

}  // namespace platform
