#pragma once
#include <concepts>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/Format.h"

namespace Strova::PriorityQueue {

// The text of an item in error messages: texts as they are, numbers in invariant form, anything
// streamable through its stream operator; a null pointer reads as empty, other values as "?".
template <class T>
std::string ItemText(const T& item) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(item));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return engine::ToText(item);
    } else if constexpr (requires(std::ostream& os) { os << item; }) {
        if constexpr (requires { item == nullptr; }) {
            if (item == nullptr) return {};
        }
        std::ostringstream os;
        os << item;
        return os.str();
    } else {
        return "?";
    }
}

}  // namespace Strova::PriorityQueue
