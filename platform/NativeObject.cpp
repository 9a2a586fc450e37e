#include "platform/NativeObject.h"

namespace platform {

NativeObject& NativeObject::AddMethod(std::string method, Method fn) {
    _methods[std::move(method)] = std::move(fn);
    return *this;
}

NativeObject& NativeObject::AddField(std::string field, NativeValue value) {
    _fields[std::move(field)] = std::move(value);
    return *this;
}

const NativeObject::Method* NativeObject::FindMethod(std::string_view method) const {
    auto it = _methods.find(method);
    return it == _methods.end() ? nullptr : &it->second;
}

const NativeValue* NativeObject::FindField(std::string_view field) const {
    auto it = _fields.find(field);
    return it == _fields.end() ? nullptr : &it->second;
}

}  // namespace platform
