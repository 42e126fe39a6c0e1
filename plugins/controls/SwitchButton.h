#pragma once
// A two-state on-screen button: each tap (press and release over it) turns it on or off, and
// while it is on it shows its "in use" mark. Turning on runs onTurnedOn, turning off runs
// onTurnedOff (bound to the operations it switches), and, when buttonName is given, the named
// virtual button is held exactly while the switch is on.
//
// SetInUse marks the switch on or off without running either event: for a scene that restores a
// state it already applied itself (a camera mode kept across a level restart).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace plugins {

class SwitchButton : public engine::Selectable {
    ENGINE_TYPE(SwitchButton)
public:
    std::string buttonName;
    engine::Ref<engine::GameObject> inUseMark;
    engine::UIEvent<> onTurnedOn;
    engine::UIEvent<> onTurnedOff;

    bool inUse() const { return inUse_; }
    void SetInUse(bool on);

    bool Press() override;
    bool IsClickable() const override { return true; }
    void OnPointerClick(const engine::PointerEvent&) override { Press(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowMark();
    void Hold(bool on);
    bool inUse_ = false;
};

}  // namespace plugins
