#pragma once
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace Strova::FilteredLogger {

// The categories of one message: given by the caller, or derived from the place in the code that
// logged it ("Strova.Assets.AssetsService.Initialize" gives Strova, Strova.Assets,
// Strova.Assets.AssetsService and the whole text). Derived only when a rule needs them, once.
class LogCategories {
public:
    explicit LogCategories(std::source_location where) : _where(where) {}
    LogCategories(std::vector<std::string> given, std::source_location where) : _where(where), _list(std::move(given)) {}

    // Null when none were given and none may be generated.
    const std::vector<std::string>* Get(bool autogenerate);

    // "namespace.class.method" of a compiler function signature, or empty.
    static std::string QualifiedName(std::string_view functionSignature);
    // Every dotted prefix of the name, then the name itself.
    static std::vector<std::string> Split(std::string_view dottedName);

private:
    std::source_location _where;
    std::optional<std::vector<std::string>> _list;
};

}  // namespace Strova::FilteredLogger
