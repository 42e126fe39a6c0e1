#pragma once
// The main menu's demo: after idleSeconds in the main menu without a key, a click, a mouse move
// or a finger, the autopilot plays the game from there (into the highest unlocked level, and on
// from level to level). The first input of a person ends the demo and goes back to the main
// menu. The demo leaves no mark on the player's progress: the progress as it was when the demo
// began is put back, and saved, when it ends.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/session/SaveData.h"

namespace game {

class Autopilot;

class AutopilotDemo : public engine::Behaviour {
    ENGINE_TYPE(AutopilotDemo)
public:
    // A minute: long enough that nobody reading the menu is interrupted.
    float idleSeconds = 60.0f;

    bool running() const { return pilot_.get() != nullptr; }
    void Update() override;

private:
    bool PersonActed() const;
    void Begin();
    void End();

    double idleSince_ = 0;
    engine::Ref<Autopilot> pilot_;
    std::optional<SaveData> saved_;
};

}  // namespace game
