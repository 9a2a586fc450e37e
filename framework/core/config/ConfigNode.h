#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Json.h"

namespace Strova::Data {

// Base of the typed configuration nodes: each node class names its fields once with
// STROVA_CONFIG_NODE, which reads them from the same-named members of its sub-tree (missing
// members keep their defaults; nested records, lists and maps follow their own field lists).
class ConfigNode {
public:
    virtual ~ConfigNode() = default;
    // Throws nlohmann::json::exception when a member has the wrong kind of value.
    virtual void ReadFrom(const engine::Json& json) = 0;
    virtual engine::Json ToJson() const = 0;
    virtual bool IsValid() const { return true; }
    virtual void Validate() {}
};

}  // namespace Strova::Data

// Field list of a plain record inside a node (or of any JSON-mapped struct).
#define STROVA_CONFIG_FIELDS(Type, ...)                                                                   \
    template <class BasicJson>                                                                           \
    friend void to_json(BasicJson& nlohmann_json_j, const Type& nlohmann_json_t) {                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                         \
    }                                                                                                    \
    template <class BasicJson>                                                                           \
    friend void from_json(const BasicJson& nlohmann_json_j, Type& nlohmann_json_t) {                     \
        const Type nlohmann_json_default_obj{};                                                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))          \
    }

// Field list of a ConfigNode class.
#define STROVA_CONFIG_NODE(Type, ...)                                                                     \
    STROVA_CONFIG_FIELDS(Type, __VA_ARGS__)                                                              \
    void ReadFrom(const engine::Json& json) override { from_json(json, *this); }                         \
    engine::Json ToJson() const override {                                                               \
        engine::Json json = engine::Json::object();                                                      \
        to_json(json, *this);                                                                            \
        return json;                                                                                     \
    }
