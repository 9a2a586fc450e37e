/*
 * Holds the throwExceptions switch, which is read from the diagnostics sub-tree and stays true
 * when the configuration does not set it.
 */
#pragma once
#include "framework/core/config/ConfigNode.h"

namespace Strova::Diagnostics {

// The error switch: "diagnostics".
class DiagnosticsConfig : public Data::ConfigNode {
public:
    static constexpr const char* Key = "diagnostics";
    static constexpr const char* DefaultAssetName = "Diagnostics Config Node";

    bool throwExceptions = true;

    STROVA_CONFIG_NODE(DiagnosticsConfig, throwExceptions)
};

}  // namespace Strova::Diagnostics
