#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NativeValue.h"

namespace platform {

// A stand-in for one Java object (a locale, a list, a display-metrics record): instance methods
// and fields by name. The stand-in platform hands it out as a handle (StandInPlatform::Wrap).
// Subclasses may keep state and add methods that capture this.
class NativeObject {
public:
    using Method = std::function<NativeValue(const NativeArgs&)>;

    explicit NativeObject(std::string className) : _className(std::move(className)) {}
    virtual ~NativeObject() = default;
    const std::string& ClassName() const { return _className; }

    NativeObject& AddMethod(std::string method, Method fn);
    NativeObject& AddField(std::string field, NativeValue value);
    // Text arguments of the method that are secrets (ids, keys): the journal shows only their
    // Journal::Redacted fingerprints.
    NativeObject& SetSecretArguments(std::string method, std::vector<size_t> indices);

    const Method* FindMethod(std::string_view method) const;
    const NativeValue* FindField(std::string_view field) const;
    // The arguments as the journal may show them.
    NativeArgs JournalArgs(std::string_view method, const NativeArgs& args) const;

private:
    std::string _className;
    std::map<std::string, Method, std::less<>> _methods;
    std::map<std::string, NativeValue, std::less<>> _fields;
    std::map<std::string, std::vector<size_t>, std::less<>> _secrets;
};

}  // namespace platform
