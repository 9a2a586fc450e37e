#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/Json.h"

namespace platform {

// A reference to an object on the native side (a stand-in instance or an interface proxy);
// 0 is the null reference.
struct NativeHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const NativeHandle&) const = default;
};

// An argument or result crossing the native bridge, typed as the native side sees it.
class NativeValue {
public:
    enum class Kind { Null, Bool, Int, Long, Float, Double, String, StringArray, Object };

    NativeValue() = default;
    NativeValue(std::nullptr_t) {}
    NativeValue(bool v) : _v(v) {}
    NativeValue(int32_t v) : _v(v) {}
    NativeValue(int64_t v) : _v(v) {}
    NativeValue(float v) : _v(v) {}
    NativeValue(double v) : _v(v) {}
    NativeValue(std::string v) : _v(std::move(v)) {}
    NativeValue(const char* v) : _v(std::string(v ? v : "")) {}
    NativeValue(std::vector<std::string> v) : _v(std::move(v)) {}
    NativeValue(NativeHandle v) {  // the null reference is null
        if (v) _v = v;
    }

    Kind GetKind() const { return static_cast<Kind>(_v.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // Readers give the fallback when the value has another kind; integers widen to long and to
    // the floating kinds, float widens to double.
    bool AsBool(bool fallback = false) const;
    int32_t AsInt(int32_t fallback = 0) const;
    int64_t AsLong(int64_t fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    std::string AsString(std::string fallback = {}) const;
    std::vector<std::string> AsStringArray() const;
    NativeHandle AsHandle() const;

    // Typed form for the journal: null, or {"int":5}, {"string":"a"}, {"string[]":[…]}, {"object":3}…
    engine::Json ToJson() const;
    static const char* KindName(Kind kind);

    bool operator==(const NativeValue&) const = default;

private:
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, std::vector<std::string>,
                 NativeHandle>
        _v;
};

using NativeArgs = std::vector<NativeValue>;

}  // namespace platform
