/*
 * Reads a variant back as C++ types and writes it as JSON that keeps the native type. Each reader
 * probes the alternatives it can widen from and otherwise returns the fallback, or an empty
 * result, without raising an error.
 */
#include "platform/NativeValue.h"

namespace platform {

bool NativeValue::AsBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&_v)) return *b;
    return fallback;
}

// Nothing narrows to int: a long 5 gives the fallback, not 5.
int32_t NativeValue::AsInt(int32_t fallback) const {
    if (auto* i = std::get_if<int32_t>(&_v)) return *i;
    return fallback;
}

int64_t NativeValue::AsLong(int64_t fallback) const {
    if (auto* l = std::get_if<int64_t>(&_v)) return *l;
    if (auto* i = std::get_if<int32_t>(&_v)) return *i;
    return fallback;
}

// A double is not narrowed and gives the fallback. Large integers round to the nearest float, so
// 16777217 reads as 16777216.
float NativeValue::AsFloat(float fallback) const {
    if (auto* f = std::get_if<float>(&_v)) return *f;
    if (auto* i = std::get_if<int32_t>(&_v)) return static_cast<float>(*i);
    if (auto* l = std::get_if<int64_t>(&_v)) return static_cast<float>(*l);
    return fallback;
}

double NativeValue::AsDouble(double fallback) const {
    if (auto* d = std::get_if<double>(&_v)) return *d;
    if (auto* f = std::get_if<float>(&_v)) return *f;
    if (auto* i = std::get_if<int32_t>(&_v)) return *i;
    if (auto* l = std::get_if<int64_t>(&_v)) return static_cast<double>(*l);
    return fallback;
}

std::string NativeValue::AsString(std::string fallback) const {
    if (auto* s = std::get_if<std::string>(&_v)) return *s;
    return fallback;
}

std::vector<std::string> NativeValue::AsStringArray() const {
    if (auto* a = std::get_if<std::vector<std::string>>(&_v)) return *a;
    return {};
}

NativeHandle NativeValue::AsHandle() const {
    if (auto* h = std::get_if<NativeHandle>(&_v)) return *h;
    return {};
}

// GetKind casts the variant's index, so Kind and the alternatives must keep the same order:
// int32_t is alternative 2, as is Kind::Int.
const char* NativeValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Long: return "long";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
        case Kind::String: return "string";
        case Kind::StringArray: return "string[]";
        case Kind::Object: return "object";
    }
    return "null";
}

engine::Json NativeValue::ToJson() const {
    using engine::Json;
    Json value = std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // The branches are chosen at compile time for each alternative; a handle is written as
            // its bare id.
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<V, NativeHandle>) return v.id;
            else return v;
        },
        _v);
    // Null stays a bare null, without a kind as key.
    if (IsNull()) return value;
    Json typed = Json::object();
    // The kind becomes the key, since int 5 and long 5 would otherwise both read as 5.
    typed[KindName(GetKind())] = std::move(value);
    return typed;
}

}  // namespace platform
