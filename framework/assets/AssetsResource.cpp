/*
 * Lists a resource's variants as pointers into the resource itself, valid only while its list is
 * not resized.
 */
#include "framework/assets/AssetsResource.h"

namespace Strova::Assets {

std::vector<AssetsResourceVariant*> AssetsResource::GetVariants() {
    std::vector<AssetsResourceVariant*> list;
    if (!HasVariants()) {
        list.push_back(&defaultVariant);
        return list;
    }
    for (auto& v : variants) list.push_back(&v);
    return list;
}

}  // namespace Strova::Assets
