#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/privacy/ConsentState.h"

namespace Strova::Privacy {

// What a consent view, or an ask, came back with: either the states it settled (no error) or an
// error text (no states).
class ConsentViewResult {
public:
    explicit ConsentViewResult(std::vector<ConsentState> consentsStates) : _consentsStates(std::move(consentsStates)) {}
    explicit ConsentViewResult(std::string error) : _error(std::move(error)) {}

    const std::string& Error() const { return _error; }
    bool HasError() const { return !_error.empty(); }
    // Absent for an error result.
    const std::optional<std::vector<ConsentState>>& ConsentsStates() const { return _consentsStates; }

private:
    std::string _error;
    std::optional<std::vector<ConsentState>> _consentsStates;
};

}  // namespace Strova::Privacy
