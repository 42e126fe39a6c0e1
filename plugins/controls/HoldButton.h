#pragma once
// An on-screen button that holds a named virtual button ("Jump", "FireBullets", or any name)
// while a pointer presses it: down when the first pointer goes down on it, up when the last one
// lifts, so GetButtonDown/GetButtonUp see one press however many fingers share it. Disabling the
// button (or hiding its object) releases it. The keyboard keys of the same virtual button keep
// working beside it.
//
// onPressed / onReleased run with the virtual button, for operations bound in the scene (the
// car's fire button). Press() is a whole tap: down now, up at the start of the next frame, so a
// scripted click is seen as one frame down.
#include <set>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace plugins {

class HoldButton : public engine::Selectable {
    ENGINE_TYPE(HoldButton)
public:
    std::string buttonName;
    engine::UIEvent<> onPressed;
    engine::UIEvent<> onReleased;

    bool held() const { return !pointers_.empty(); }
    // One that holds no virtual button acts through its events alone: a tap (`click NAME`) repeats
    // it. One that holds a button is repeated through that button.
    bool IsClickable() const override { return buttonName.empty(); }
    bool ActsOnPress() const override { return true; }

    bool Press() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    void Down();
    void Up();
    std::set<int> pointers_;
};

}  // namespace plugins
