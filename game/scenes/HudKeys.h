#pragma once
// Desktop keys and the mouse for the gameplay HUD's buttons. Each key is a virtual button of its
// own (Q "Stomp1", E "Stomp2", G "Missile", R "AimMode", X "AimCam", T "Transform", F or left Ctrl
// "CarFire", H "Refill"); when one goes down it presses the widget bound to it,
// the first of them that is on screen and usable (active, interactable, not faded out), so the
// keyboard reaches exactly what a finger could in the current form and mode, and every binding
// of the widget runs as it does for a tap. A hold button is held for as long as its key is.
//
// Mouse: in aim mode the left button held on the look area fires (mouseFire), as it does on the
// open view (the window's device input holds "FireBullets" there) while the mouse turns the view.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace plugins {
class HoldButton;
}  // namespace plugins

namespace game {

class HudKeys : public engine::Behaviour {
    ENGINE_TYPE(HudKeys)
public:
    engine::Ref<plugins::HoldButton> mouseFire;
    engine::Ref<engine::GameObject> lookArea;

    // Widgets of one button are tried in the order they were bound.
    void Bind(const std::string& button, engine::Selectable* widget);
    // The keys of the buttons above, registered on the scene's input (Awake does it).
    static void RegisterKeys(engine::Engine& engine);
    // On screen and taking presses.
    static bool Usable(const engine::Selectable* widget);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Binding {
        std::string button;
        engine::Ref<engine::Selectable> widget;
    };
    void PressKey(const std::string& button);
    void ReleaseKey(const std::string& button);
    void MouseFire();

    std::vector<Binding> bindings_;
    // Hold buttons a key holds down, with the key's virtual button.
    std::vector<Binding> held_;
    bool mouseFiring_ = false;
};

}  // namespace game
