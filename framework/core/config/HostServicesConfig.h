/*
 * Holds the settings of the input and activity services, two independent nodes that are read from
 * their own sub-trees. A missing member keeps its default: no event system is created, and the
 * activity state key is empty.
 */
#pragma once
#include <string>

#include "framework/core/config/ConfigNode.h"

namespace Strova {

// The input service: "inputConfig".
class InputConfig : public Data::ConfigNode {
public:
    static constexpr const char* Key = "inputConfig";
    static constexpr const char* DefaultAssetName = "Input Config Node";

    bool createEventSystem = false;

    STROVA_CONFIG_NODE(InputConfig, createEventSystem)
};

// The activity service: "activityConfig".
class ActivityConfig : public Data::ConfigNode {
public:
    static constexpr const char* Key = "activityConfig";
    static constexpr const char* DefaultAssetName = "Activity Config Node";

    std::string activityStateKey;

    STROVA_CONFIG_NODE(ActivityConfig, activityStateKey)
};

}  // namespace Strova
