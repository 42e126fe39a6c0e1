/*
 * Two states alternate here, told apart by whether the pilot component still exists. Without one,
 * Update measures idle real time in the main menu and then calls Begin; with one, it polls
 * PersonActed each frame and calls End at the first sign of a person.
 */
#include "game/autopilot/AutopilotDemo.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/autopilot/Autopilot.h"
#include "game/session/Kiv_SaveLoad.h"

namespace game {

bool AutopilotDemo::PersonActed() const {
    const auto& input = engine().service<engine::Input>();
    // The autopilot's own finger also acts as the mouse's left button, so that one counts only
    // through the real pointer below.
    if (input.anyKeyDown() && !input.GetMouseButtonDown(0)) return true;
    if (input.GetMouseButtonDown(1) || input.GetMouseButtonDown(2)) return true;
    if (input.mouseScrollDelta() != glm::vec2(0.0f)) return true;
    for (const engine::PointerSample& p : input.pointers()) {
        if (p.pointerId == Autopilot::kFinger) continue;
        // The mouse counts when merely moved. Another finger counts while it is down, even if held
        // still.
        if (p.pointerId == engine::Input::kMousePointer) {
            if (p.down || p.delta != glm::vec2(0.0f)) return true;
        } else if (p.down) {
            return true;
        }
    }
    return false;
}

void AutopilotDemo::Begin() {
    if (SaveData::Instance) saved_ = *SaveData::Instance;
    pilot_ = gameObject()->AddComponent<Autopilot>();
    pilot_->demo = true;
    engine().log().Info("autopilot: the demo starts after " + std::to_string(static_cast<int>(idleSeconds)) +
                        " s in the main menu; any key or touch ends it");
}

void AutopilotDemo::End() {
    if (Autopilot* p = pilot_.get()) {
        p->ReleaseControls();
        engine().Destroy(p);
    }
    pilot_ = nullptr;
    if (saved_ && SaveData::Instance) {
        *SaveData::Instance = *saved_;
        // The copy goes back before the save, so what is written is the progress from before the
        // demo.
        Kiv_SaveLoad::SaveProgress();
    }
    saved_.reset();
    engine().log().Info("autopilot: a person took over; the demo ends");
    engine().time().set_timeScale(1);
    engine().scenes().LoadScene("MainMenu");
}

void AutopilotDemo::Update() {
    const double now = engine().time().realtimeSinceStartup();
    if (running()) {
        if (PersonActed()) End();
        // Restarting the clock on each frame of the demo means that a full idleSeconds has to pass
        // again after it ends.
        idleSince_ = now;
        return;
    }
    if (engine().scenes().activeSceneName() != "MainMenu" || PersonActed()) {
        idleSince_ = now;
        return;
    }
    if (now - idleSince_ >= idleSeconds) Begin();
}

}  // namespace game
