/*
 * Builds the error line for a component callback that threw, naming the component's dynamic type,
 * the callback and the owning object. A failed demangling falls back to the raw type name.
 */
#include "engine/CallbackGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Console.h"

namespace engine::detail {

void ReportCallbackException(const Component& component, const char* callback, const char* what) noexcept {
    try {
        const char* raw = typeid(component).name();
        int status = 0;
        // __cxa_demangle returns a malloc buffer, hence std::free as the deleter.
        std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
        std::string type = status == 0 && readable ? readable.get() : raw;
        SceneObject& owner = component.Owner();
        Console::Error(type + "." + callback + " on '" + owner.name + "' failed: " + what, &owner);
    } catch (...) {
        // Logging must not turn one failure into a second one.
    }
}

}  // namespace engine::detail
