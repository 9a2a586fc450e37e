#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A sprite drawn over its RectTransform. A filled image shows only fillAmount of itself
// (loading bars, cooldown rings). Hidden when disabled or inactive.
class Image : public Component {
public:
    ENGINE_COMPONENT(Image)
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string spriteId;
    Color color;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool raycastTarget = true;  // catches pointers (and so hides what lies below from them)

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1; anything that is not a number reads as 0.
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1;
};

}  // namespace engine
