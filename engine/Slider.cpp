/*
 * Keeps a slider's value within its bounds; each setter goes through Apply, which clamps before
 * comparing, storing and notifying.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {


float Slider::Clamped(float v) const {
    if (std::isnan(v)) v = _min;
    if (_wholeNumbers) v = std::nearbyint(v);
    // Bounds are sorted since std::clamp is undefined when low exceeds high; rounding came first,
    // so with bounds 0.5..3, 0.2 becomes 0, then 0.5.
    return std::clamp(v, std::min(_min, _max), std::max(_min, _max));
}

void Slider::Apply(float v, bool notify) {
    float next = Clamped(v);
    if (next == _value) return;
    _value = next;
    if (notify) OnValueChanged.Raise(_value);
}

float Slider::NormalizedValue() const { return _max == _min ? 0.0f : (_value - _min) / (_max - _min); }

void Slider::SetMinValue(float v) {
    _min = v;
    Apply(_value, true);
}

void Slider::SetMaxValue(float v) {
    _max = v;
    Apply(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Apply(_value, true);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

}  // namespace engine
