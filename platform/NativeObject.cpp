/*
 * Keeps an object's methods, fields and secret argument positions in maps by name, where a
 * repeated name replaces the earlier entry. Lookups return pointers into the maps, or nullptr for
 * an unknown name.
 */
#include "platform/NativeObject.h"

#include "platform/Journal.h"

namespace platform {

NativeObject& NativeObject::AddMethod(std::string method, Method fn) {
    _methods[std::move(method)] = std::move(fn);
    return *this;
}

NativeObject& NativeObject::AddField(std::string field, NativeValue value) {
    _fields[std::move(field)] = std::move(value);
    return *this;
}

NativeObject& NativeObject::SetSecretArguments(std::string method, std::vector<size_t> indices) {
    _secrets[std::move(method)] = std::move(indices);
    return *this;
}

NativeArgs NativeObject::JournalArgs(std::string_view method, const NativeArgs& args) const {
    auto it = _secrets.find(method);
    if (it == _secrets.end()) return args;
    // Works on a copy, so the method itself still gets the real text.
    NativeArgs shown = args;
    // With indices {0, 5} and two arguments, a string at 0 is replaced by its fingerprint and 5 is
    // skipped as out of range.
    for (size_t i : it->second)
        if (i < shown.size() && shown[i].GetKind() == NativeValue::Kind::String)
            shown[i] = Journal::Redacted(shown[i].AsString());
    return shown;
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
