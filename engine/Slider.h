#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// A bar showing a value between a minimum and a maximum. The value always stays in range:
// moving a bound pulls it along.
class Slider : public Component {
public:
    ENGINE_COMPONENT(Slider)
    Slider() = default;

    Event<float> OnValueChanged;  // not copied into clones

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    float Value() const { return _value; }
    // 0..1 between the bounds (0 when they meet).
    float NormalizedValue() const;
    bool WholeNumbers() const { return _wholeNumbers; }

    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);
    // Raises OnValueChanged when the (clamped) value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

private:
    float Clamped(float v) const;
    void Apply(float v, bool notify);

    float _min = 0;
    float _max = 1;
    float _value = 0;
    bool _wholeNumbers = false;
};

}  // namespace engine
