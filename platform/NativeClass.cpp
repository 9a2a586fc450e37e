/*
 * Fills and searches two maps from name to function; adding a name again replaces its earlier
 * entry, so overloads of one Java method must share one function.
 */
#include "platform/NativeClass.h"

namespace platform {

NativeClass& NativeClass::AddStatic(std::string method, Method fn) {
    _statics[std::move(method)] = std::move(fn);
    return *this;
}

NativeClass& NativeClass::AddField(std::string field, NativeValue value) {
    // The constant is wrapped in a getter, so FindField serves fixed and computed fields alike.
    _fields[std::move(field)] = [value] { return value; };
    return *this;
}

NativeClass& NativeClass::AddComputedField(std::string field, Getter get) {
    _fields[std::move(field)] = std::move(get);
    return *this;
}

const NativeClass::Method* NativeClass::FindStatic(std::string_view method) const {
    auto it = _statics.find(method);
    return it == _statics.end() ? nullptr : &it->second;
}

const NativeClass::Getter* NativeClass::FindField(std::string_view field) const {
    auto it = _fields.find(field);
    return it == _fields.end() ? nullptr : &it->second;
}

}  // namespace platform
