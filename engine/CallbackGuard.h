#pragma once
#include <exception>

namespace engine {

class Component;

namespace detail {
void ReportCallbackException(const Component& component, const char* callback, const char* what) noexcept;
}  // namespace detail

// Runs one component callback. An exception escaping it is logged as an error naming the
// callback, the component and its object, and the caller goes on with the next component, as
// game engines do: one broken object does not end the session (nor skip the quit-time save).
// False when the callback threw.
template <class F>
bool GuardCallback(const Component& component, const char* callback, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        detail::ReportCallbackException(component, callback, e.what());
    } catch (...) {
        detail::ReportCallbackException(component, callback, "an exception of an unknown kind");
    }
    return false;
}

}  // namespace engine
