#pragma once
// A value between minValue and maxValue (whole numbers only when wholeNumbers is set), changed by
// code or by pressing and dragging along the slider. Every change runs onValueChanged's handlers
// with the new value. The fill and handle rectangles, when given, are laid out to show it.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    ENGINE_TYPE(Slider)
public:
    UIEvent<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float t);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // The value is brought inside the new range (and notifies when that changes it).
    void set_minValue(float v);
    void set_maxValue(float v);
    void set_wholeNumbers(bool on);

    // A tap sets the value under the pointer.
    bool Press() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

protected:
    void CheckBindings() const override { onValueChanged.CheckBindings(*this, "onValueChanged"); }

private:
    float Clean(float v) const;
    bool Assign(float v);  // true when the value changed
    void SetFromPointer(const PointerEvent& e);
    void UpdateVisuals();
    float value_ = 0.0f, min_ = 0.0f, max_ = 1.0f;
    bool whole_ = false;
};

}  // namespace engine
