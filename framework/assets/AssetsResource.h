#pragma once
#include <string>
#include <vector>

#include "framework/assets/AssetsResourceVariant.h"

namespace Strova::Assets {

// A declared resource: its default variant, or a list of variants to choose from.
struct AssetsResource {
    std::string identifier;
    AssetsResourceVariant defaultVariant;  // used when the list is empty
    std::vector<AssetsResourceVariant> variants;

    bool HasVariants() const { return !variants.empty(); }
    // The list, or the default variant alone.
    std::vector<AssetsResourceVariant*> GetVariants();

    STROVA_CONFIG_FIELDS(AssetsResource, identifier, defaultVariant, variants)
};

}  // namespace Strova::Assets
