#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Easing curves of the tweens: the usual family, each as in, out and in-out.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased value of t in [0, 1]; exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween lands on
// its end value. Back and elastic curves leave [0, 1] in between.
float EaseValue(Ease ease, float t);

// Names as written in scene values ("OutBack", "linear" and "InOutQuad" alike); empty when unknown.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
