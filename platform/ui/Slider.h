// Slider: a value in [minValue, maxValue], whole numbers optionally, set by dragging.
#pragma once

#include <optional>
#include <vector>

#include "Selectable.h"
#include "UiCall.h"
#include "UiEvent.h"

namespace vx {

class Slider : public Selectable {
public:
    UiEvent<float> onValueChanged;
    std::vector<UiCall> onValueChangedCalls;  // content field "onValueChanged"

    float value() const { return value_; }
    // Clamped to the range (rounded when wholeNumbers); notifies only when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // The value is kept inside the new range; a reversed range counts from max to min.
    void SetRange(float min, float max);
    void SetMinValue(float v) { SetRange(v, max_); }
    void SetMaxValue(float v) { SetRange(min_, v); }
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);

    // Content sets the value before or after the range; it is applied once both are known,
    // unless code has set a value first (a controller restoring a saved setting wins).
    void SetContentValue(float v) {
        pending_ = v;
        value_ = Constrain(v);
    }
    void Awake() override;

    // A press or a click sets the value at the pointer's horizontal position.
    void OnPointerDown(Vector2 local) override { SetNormalizedValue(local.x); }
    void OnPointerDrag(Vector2 local) override { SetNormalizedValue(local.x); }

private:
    float Constrain(float v) const;
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    std::optional<float> pending_;
};

}  // namespace vx
