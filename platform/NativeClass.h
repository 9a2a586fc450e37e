#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/NativeValue.h"

namespace platform {

// A stand-in for a Java class: static methods and static fields by name. Fill it, then register
// it with the stand-in platform; it is only read afterwards, from any thread.
class NativeClass {
public:
    using Method = std::function<NativeValue(const NativeArgs&)>;
    using Getter = std::function<NativeValue()>;

    explicit NativeClass(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

    // A method may throw to stand for a Java exception; the caller then gets null and a logged error.
    NativeClass& AddStatic(std::string method, Method fn);
    NativeClass& AddField(std::string field, NativeValue value);
    NativeClass& AddComputedField(std::string field, Getter get);

    const Method* FindStatic(std::string_view method) const;
    const Getter* FindField(std::string_view field) const;

private:
    std::string _name;
    std::map<std::string, Method, std::less<>> _statics;
    std::map<std::string, Getter, std::less<>> _fields;
};

}  // namespace platform
