#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Json.h"

namespace engine {

// The JSON mapping of saved records, written and read field by field by each record's own
// (de)serializer, in declaration order:
//   int, float        numbers (floats with the fewest digits that read back the same)
//   text              strings
//   list, set, array  arrays
//   dictionary        text keys: an object; numeric keys: an array of {"Key": k, "Value": v};
//                     an empty dictionary of either kind: {}
//   date-time         ISO 8601 string, seven fraction digits, local offset
//                     (2021-06-01T14:03:27.1234567+02:00)
// Readers are tolerant: a missing member gives the caller's default silently, a value of the
// wrong kind gives the default with a logged warning, and dictionary entries or list items of
// the wrong kind are left out with a warning. They never throw.
namespace SaveJson {

template <class K>
constexpr bool IsTextKey = std::is_convertible_v<const K&, std::string_view>;

// ---- writing

Json Date(const DateTime& time);

template <class T>
Json Value(const T& value) {
    if constexpr (std::is_same_v<T, float>) return FloatToJson(value);
    else if constexpr (std::is_same_v<T, DateTime>) return Date(value);
    else if constexpr (std::is_enum_v<T>) return Json(static_cast<std::underlying_type_t<T>>(value));
    else return Json(value);
}

// Any range of (key, value) pairs, written in the range's order.
template <class Range, class WriteValue>
Json Dictionary(const Range& entries, WriteValue&& writeValue) {
    Json out = Json::object();
    for (const auto& [key, value] : entries) {
        using K = std::remove_cvref_t<decltype(key)>;
        if constexpr (IsTextKey<K>) {
            out[std::string(std::string_view(key))] = writeValue(value);
        } else {
            static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "dictionary keys are texts or numbers");
            if (out.is_object()) out = Json::array();
            Json entry = Json::object();
            entry["Key"] = Value(key);
            entry["Value"] = writeValue(value);
            out.push_back(std::move(entry));
        }
    }
    return out;
}
template <class Range>
Json Dictionary(const Range& entries) {
    return Dictionary(entries, [](const auto& v) { return Value(v); });
}

template <class Range, class WriteItem>
Json Array(const Range& items, WriteItem&& writeItem) {
    Json out = Json::array();
    for (const auto& item : items) out.push_back(writeItem(item));
    return out;
}
template <class Range>
Json Array(const Range& items) {
    return Array(items, [](const auto& v) { return Value(v); });
}

// ---- reading one value; false when it is of another kind (nothing is logged here)

// Integers; a float with no fraction is accepted; values out of the type's range are refused.
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
bool Get(const Json& v, T& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (!std::in_range<T>(u)) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (!std::in_range<T>(i)) return false;
        out = static_cast<T>(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        double low = std::is_signed_v<T> ? -limit : 0.0;
        if (!(d >= low && d < limit) || std::trunc(d) != d) return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}
template <class T>
    requires std::is_enum_v<T>
bool Get(const Json& v, T& out) {
    std::underlying_type_t<T> raw{};
    if (!Get(v, raw)) return false;
    out = static_cast<T>(raw);
    return true;
}
bool Get(const Json& v, float& out);
bool Get(const Json& v, double& out);
bool Get(const Json& v, bool& out);
bool Get(const Json& v, std::string& out);
bool Get(const Json& v, DateTime& out);  // an ISO 8601 string

// Logs that `what` had a value of the wrong kind, which is therefore ignored.
void WarnWrongKind(std::string_view what, std::string_view expected, const Json& found);

namespace detail {
template <class T> constexpr std::string_view KindName() {
    if constexpr (std::is_same_v<T, bool>) return "boolean";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, DateTime>) return "date-time string";
    else if constexpr (std::is_floating_point_v<T>) return "number";
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return "integer";
    else return "value";
}
inline const Json& Null() {
    static const Json null;
    return null;
}
}  // namespace detail

// `v` as T; null gives the default silently, another kind the default with a warning.
template <class T>
T Read(const Json& v, std::string_view what, T defaultValue) {
    if (v.is_null()) return defaultValue;
    T out{};
    if (Get(v, out)) return out;
    WarnWrongKind(what, detail::KindName<T>(), v);
    return defaultValue;
}

// The member `name` of `object`, or null when it is missing (or `object` is not an object).
inline const Json& Child(const Json& object, std::string_view name) {
    if (!object.is_object()) return detail::Null();
    auto it = object.find(name);
    return it == object.end() ? detail::Null() : *it;
}

// Member `name` of a record as T, with the rules of Read.
template <class T>
T Member(const Json& object, std::string_view name, T defaultValue) {
    return Read(Child(object, name), name, std::move(defaultValue));
}

// The entries of a dictionary written by Dictionary: an object (text keys, or numeric keys in
// decimal text, as older writers did) or an array of {"Key","Value"}. readValue turns one value
// Json into V (tolerantly, for records). Null gives no entries silently; another kind none with a
// warning; entries whose key is unusable are left out with a warning.
template <class K, class V, class ReadValue>
std::vector<std::pair<K, V>> Entries(const Json& v, std::string_view what, ReadValue&& readValue) {
    std::vector<std::pair<K, V>> out;
    auto add = [&](const Json& keyJson, const Json& valueJson) {
        K key{};
        bool keyOk;
        if constexpr (IsTextKey<K>) {
            keyOk = keyJson.is_string();
            if (keyOk) key = keyJson.get<std::string>();
        } else {
            keyOk = Get(keyJson, key);
            if (!keyOk && keyJson.is_string()) {
                // Numeric keys stored as member names.
                auto parsed = ParseJson(keyJson.get_ref<const std::string&>());
                keyOk = parsed && parsed->is_number() && Get(*parsed, key);
            }
        }
        if (!keyOk) {
            WarnWrongKind(std::string(what) + " key", detail::KindName<K>(), keyJson);
            return;
        }
        if constexpr (std::is_invocable_r_v<bool, ReadValue, const Json&, V&>) {
            V value{};
            if (!readValue(valueJson, value)) {
                WarnWrongKind(std::string(what) + " value", detail::KindName<V>(), valueJson);
                return;
            }
            out.emplace_back(std::move(key), std::move(value));
        } else {
            out.emplace_back(std::move(key), readValue(valueJson));
        }
    };
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) add(Json(it.key()), it.value());
    } else if (v.is_array()) {
        for (const auto& entry : v) {
            if (!entry.is_object() || !entry.contains("Key")) {
                WarnWrongKind(std::string(what) + " entry", "object with Key and Value", entry);
                continue;
            }
            add(Child(entry, "Key"), Child(entry, "Value"));
        }
    } else if (!v.is_null()) {
        WarnWrongKind(what, "dictionary", v);
    }
    return out;
}
// Scalar values through Get.
template <class K, class V>
std::vector<std::pair<K, V>> Entries(const Json& v, std::string_view what) {
    return Entries<K, V>(v, what, [](const Json& j, V& out) { return Get(j, out); });
}

// The items of an array; readItem as for Entries. Null gives none silently, another kind none
// with a warning; scalar items of the wrong kind are left out with a warning.
template <class T, class ReadItem>
std::vector<T> Items(const Json& v, std::string_view what, ReadItem&& readItem) {
    std::vector<T> out;
    if (!v.is_array()) {
        if (!v.is_null()) WarnWrongKind(what, "array", v);
        return out;
    }
    for (const auto& item : v) {
        if constexpr (std::is_invocable_r_v<bool, ReadItem, const Json&, T&>) {
            T value{};
            if (readItem(item, value)) out.push_back(std::move(value));
            else WarnWrongKind(std::string(what) + " item", detail::KindName<T>(), item);
        } else {
            out.push_back(readItem(item));
        }
    }
    return out;
}
template <class T>
std::vector<T> Items(const Json& v, std::string_view what) {
    return Items<T>(v, what, [](const Json& j, T& out) { return Get(j, out); });
}

// ---- shape checks: whether a saved value reads back without anything being left out. A loader
// that finds a member of the wrong kind treats the whole file as damaged instead of reading a
// default that the next save would write over the player's data. Absent members pass (older
// files); null counts as absent.

// `v` reads as T (see Get).
template <class T>
bool Is(const Json& v) {
    T ignored{};
    return Get(v, ignored);
}
// An array whose every item passes.
template <class Pred>
bool IsArrayOf(const Json& v, Pred&& item) {
    if (!v.is_array()) return false;
    for (const Json& i : v)
        if (!item(i)) return false;
    return true;
}
// A dictionary as Dictionary writes it: an object (text keys, or numeric keys in decimal text)
// or an array of {"Key","Value"}, keys read as K and values passing `value`.
template <class K, class Pred>
bool IsDictionaryOf(const Json& v, Pred&& value) {
    auto keyOk = [](const Json& key) {
        if constexpr (IsTextKey<K>) return key.is_string();
        else {
            if (Is<K>(key)) return true;
            if (!key.is_string()) return false;
            auto parsed = ParseJson(key.get_ref<const std::string&>());
            return parsed && parsed->is_number() && Is<K>(*parsed);
        }
    };
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!keyOk(Json(it.key())) || !value(it.value())) return false;
        return true;
    }
    if (!v.is_array()) return false;
    for (const Json& entry : v)
        if (!entry.is_object() || !entry.contains("Key") || !keyOk(entry["Key"]) || !value(Child(entry, "Value")))
            return false;
    return true;
}
// The member is absent, or passes.
template <class Pred>
bool MemberIs(const Json& object, std::string_view name, Pred&& check) {
    const Json& v = Child(object, name);
    return v.is_null() || check(v);
}

}  // namespace SaveJson
}  // namespace engine
