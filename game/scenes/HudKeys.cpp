#include "game/scenes/HudKeys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UISystem.h"
#include "plugins/controls/HoldButton.h"

namespace game {

namespace {

// Pointer ids of their own, so a key or the mouse never takes a finger's place on a hold button.
constexpr int kKeyPointer = -100;
constexpr int kMouseFirePointer = -101;

struct KeyOf {
    const char* button;
    std::vector<std::string> keys;
};
// F and left Ctrl also hold "FireBullets" on desktop, so the robot's gun and the car's share them;
// V is the training yard's test car.
const KeyOf kKeys[] = {{"Stomp1", {"Q"}},       {"Stomp2", {"E"}},   {"Missile", {"G"}},
                       {"AimMode", {"R"}},      {"AimCam", {"X"}},   {"Transform", {"T"}},
                       {"CarFire", {"F", "LeftControl"}}, {"Refill", {"H"}}};

}  // namespace

void HudKeys::RegisterKeys(engine::Engine& engine) {
    auto& input = engine.service<engine::Input>();
    for (const KeyOf& k : kKeys) input.RegisterButton(k.button, k.keys);
}

bool HudKeys::Usable(const engine::Selectable* w) {
    if (!w || w->destroyed() || !w->enabled() || !w->gameObject()->activeInHierarchy()) return false;
    return w->IsInteractable() && engine::CanvasGroup::AlphaOf(*w->gameObject()) > 0.0f &&
           engine::CanvasGroup::BlocksRaycastsOf(*w->gameObject());
}

void HudKeys::Bind(const std::string& button, engine::Selectable* widget) {
    if (widget) bindings_.push_back({button, engine::Ref<engine::Selectable>(widget)});
}

void HudKeys::Awake() { RegisterKeys(engine()); }

void HudKeys::Update() {
    auto& input = engine().service<engine::Input>();
    // Releases first: a key let go and pressed again within one frame is seen as both.
    std::vector<std::string> seen;
    for (const Binding& b : bindings_) {
        if (std::find(seen.begin(), seen.end(), b.button) != seen.end()) continue;
        seen.push_back(b.button);
        if (input.GetButtonUp(b.button)) ReleaseKey(b.button);
        if (input.GetButtonDown(b.button)) PressKey(b.button);
    }
    MouseFire();
}

void HudKeys::PressKey(const std::string& button) {
    for (const Binding& b : bindings_) {
        engine::Selectable* w = b.widget.get();
        if (b.button != button || !Usable(w)) continue;
        if (auto* hold = dynamic_cast<plugins::HoldButton*>(w)) {
            hold->OnPointerDown(engine::PointerEvent{kKeyPointer});
            held_.push_back(b);
        } else {
            w->Press();
        }
        return;
    }
}

void HudKeys::ReleaseKey(const std::string& button) {
    std::erase_if(held_, [&](const Binding& b) {
        if (b.button != button) return false;
        if (auto* hold = dynamic_cast<plugins::HoldButton*>(b.widget.get())) hold->OnPointerUp({kKeyPointer});
        return true;
    });
}

void HudKeys::MouseFire() {
    auto& input = engine().service<engine::Input>();
    plugins::HoldButton* fire = mouseFire.get();
    if (mouseFiring_ && (!input.GetMouseButton(0) || !Usable(fire))) {
        mouseFiring_ = false;
        if (fire) fire->OnPointerUp({kMouseFirePointer});
    }
    if (mouseFiring_ || !input.GetMouseButtonDown(0) || !Usable(fire)) return;
    // Only a press that no control of the HUD takes: on the look area or on the open view.
    engine::GameObject* under = engine().service<engine::UISystem>().Raycast(input.mousePosition());
    if (under && under != lookArea.get()) return;
    mouseFiring_ = true;
    fire->OnPointerDown({kMouseFirePointer});
}

void HudKeys::OnDisable() {
    for (const Binding& b : held_)
        if (auto* hold = dynamic_cast<plugins::HoldButton*>(b.widget.get())) hold->OnPointerUp({kKeyPointer});
    held_.clear();
    if (mouseFiring_)
        if (plugins::HoldButton* fire = mouseFire.get()) fire->OnPointerUp({kMouseFirePointer});
    mouseFiring_ = false;
}

}  // namespace game
