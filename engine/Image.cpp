/*
 * Clamps the fill amount; NaN fails the comparison and gives 0.
 */
#include "engine/Image.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) { _fillAmount = amount >= 0 ? std::min(amount, 1.0f) : 0.0f; }

}  // namespace engine
