/*
 * Wraps the placement's next ready creative in a new EmbeddedSquare, passing its content asset and
 * marking it as video; null when none is ready.
 */
#include "framework/crosspromo/EmbeddedSquareController.h"

namespace Strova::CrossPromo {

std::shared_ptr<IAd> EmbeddedSquareController::GetAdForPlacement(const std::string& placement) {
    auto ad = NextReadyAd(placement, false);
    if (!ad) return nullptr;
    return std::make_shared<EmbeddedSquare>(ad->localContentAssetUrl, true, InfoFor(placement, *ad));
}

}  // namespace Strova::CrossPromo
