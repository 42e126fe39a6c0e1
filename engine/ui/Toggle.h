#pragma once
// A two-state switch. A click flips isOn; every change made through set_isOn runs
// onValueChanged's handlers in order with the new state. The checkmark graphic, when given, is
// shown exactly while the toggle is on.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

class Toggle : public Selectable {
    ENGINE_TYPE(Toggle)
public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void set_isOn(bool on);
    // For code that mirrors a saved setting into the widget without acting on it again.
    void SetIsOnWithoutNotify(bool on);

    bool Press() override;
    bool IsClickable() const override { return true; }
    void OnPointerClick(const PointerEvent&) override { Press(); }

protected:
    void OnEnable() override { ShowGraphic(); }
    void CheckBindings() const override { onValueChanged.CheckBindings(*this, "onValueChanged"); }

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
