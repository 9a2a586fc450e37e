/*
 * Opens a library on first demand and looks up its symbols, with Symbol going through Open each
 * time.
 */
#include "engine/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::Open(std::string* error) {
    // Runs once even when opening fails, so later calls report the stored reason without trying
    // again.
    std::call_once(_once, [this] {
        _handle = dlopen(_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            const char* why = dlerror();
            _failure = why ? why : _fileName + " could not be opened";
        }
    });
    if (!_handle && error) *error = _failure;
    return _handle != nullptr;
}

void* SharedLibrary::Symbol(const char* name, std::string* error) {
    if (!Open(error)) return nullptr;
    void* symbol = dlsym(_handle, name);
    if (!symbol && error) *error = _fileName + " has no " + name;
    return symbol;
}

}  // namespace engine
