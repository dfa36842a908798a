// Slider: range, rounding and notification of the slider value.
#include "Slider.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Keeps a slider's value within its range and tells listeners when it changes. Every path to
// value_ here goes through Constrain, which accepts reversed bounds and turns NaN into the lower
// one. Until Awake, pending_ holds the raw content value, so each change of range or rounding
// starts from it again.
float Slider::Constrain(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::Awake() {
    if (pending_) value_ = Constrain(*pending_);
    pending_.reset();
}

void Slider::SetValueWithoutNotify(float v) {
    pending_.reset();
    value_ = Constrain(v);
}

void Slider::SetValue(float v) {
    pending_.reset();  // a value set by code or the player outranks the content's
    float next = Constrain(v);
    // Compared after constraining, so dragging on past an end notifies nobody.
    if (next == value_) return;
    value_ = next;
    onValueChanged.Invoke(value_);
    DispatchAll(GetWorld(), onValueChangedCalls, value_);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return math::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
    // Without this, Constrain would turn NaN into a jump to the lower bound.
    if (std::isnan(t)) return;
    SetValue(min_ + (max_ - min_) * math::Clamp01(t));
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    value_ = Constrain(pending_.value_or(value_));
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    value_ = Constrain(pending_.value_or(value_));
}

}  // namespace vx
