/*
 * Converts the retention from days to seconds once, so 7 gives 604800, and returns that stored
 * value afterwards.
 */
#include "framework/assets/AssetsConfigNode.h"

namespace Strova::Assets {

double AssetsConfigNode::TemporaryResourcesRetentionTimeSpan() {
    if (!_temporaryResourcesRetentionTimeSpan)
        _temporaryResourcesRetentionTimeSpan = static_cast<double>(temporaryResourcesRetention) * 86400.0;
    return *_temporaryResourcesRetentionTimeSpan;
}

}  // namespace Strova::Assets
