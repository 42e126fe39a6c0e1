#pragma once
// Base of the widgets a player presses (Button, Toggle, Slider). It takes presses only while it is
// interactable, enabled, on an active object, and every group above it is interactable.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // what the renderer tints while pressed or disabled

    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    RectTransform* rectTransform() const;

    // A whole press and release, as a tap on the widget does; false when not interactable.
    virtual bool Press() = 0;
    // Whether a tap is all this widget does, so naming it is enough to repeat it (`click NAME`):
    // push buttons, toggles, switches. Sticks, drag areas and hold buttons act through the
    // virtual axes and buttons instead, and those are what a recording keeps of them.
    virtual bool IsClickable() const { return false; }
    // A clickable widget that acts as the finger goes down rather than when it lifts; a
    // recording names it at the press, so its replay acts in the very frame it did.
    virtual bool ActsOnPress() const { return false; }

    void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }

protected:
    void OnAttached() override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
