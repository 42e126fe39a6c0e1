/*
 * Keeps the value, its range and the fill and handle anchors in step. Pointer input becomes a
 * fraction, then a value, and passes through Assign() like every other change; Assign() reports
 * whether the value differs, and set_value() notifies only then.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clean(float v) const {
    // Sorting the ends lets a reversed range, such as min 10 and max 0, still clamp.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = math::Clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

bool Slider::Assign(float v) {
    if (!std::isfinite(v)) {
        engine().log().Warning("Slider " + name() + " refused a value that is not a number");
        return false;
    }
    v = Clean(v);
    const bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, because the range may have moved: a value of 5 sits
    // at 0.5 of 0..10 but at 0.25 of 0..20.
    UpdateVisuals();
    return changed;
}

void Slider::set_value(float v) {
    if (Assign(v)) onValueChanged.Invoke(*this, value_);
}

void Slider::SetValueWithoutNotify(float v) { Assign(v); }

// Equal ends leave no span to divide by, so the fraction is 0.
float Slider::normalizedValue() const { return min_ == max_ ? 0.0f : math::InverseLerp(min_, max_, value_); }

void Slider::set_normalizedValue(float t) { set_value(math::LerpUnclamped(min_, max_, math::Clamp01(t))); }

void Slider::set_minValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    // Passes the current value through the new range, so handlers run only if it had to change.
    set_value(value_);
}

void Slider::set_maxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    set_value(value_);
}

void Slider::set_wholeNumbers(bool on) {
    whole_ = on;
    set_value(value_);
}

void Slider::SetFromPointer(const PointerEvent& e) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const glm::vec2 p = rt->ScreenToLocal(e.position);
    float t = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight:
            // r.x is the left edge relative to the pivot. At width 200 with a centred pivot, p.x =
            // 50 gives (50 + 100) / 200 = 0.75; RightToLeft gives 0.25. Drags past either end are
            // clamped by set_normalizedValue().
            t = r.width > 0 ? (p.x - r.x) / r.width : 0.0f;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? 1.0f - (p.x - r.x) / r.width : 0.0f;
            break;
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? (p.y - r.y) / r.height : 0.0f;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? 1.0f - (p.y - r.y) / r.height : 0.0f;
            break;
    }
    set_normalizedValue(t);
}

bool Slider::Press() { return IsInteractable(); }

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        // Only the slider's own axis is touched. Reversed at t = 0.3, the fill spans 0.7 to 1 and
        // the handle sits at 0.7.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

}  // namespace engine
