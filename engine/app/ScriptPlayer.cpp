/*
 * Hands the events of a parsed script to the engine as the real time of the coming frame reaches
 * them. Feed walks the time-sorted list with a cursor; it deals with waits and `state` lines
 * itself and passes the rest to ApplyScriptEvent, which queues input or posts work to the main
 * thread. WaitOver decides whether a wait may end; until then the cursor stays on it and the next
 * Feed asks again.
 */
#include "engine/app/ScriptPlayer.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace engine::app {

void ScriptPlayer::Feed(Engine& engine, double frameRealtime) {
    while (next_ < events_.size() && events_[next_].time + shift_ <= frameRealtime + Time::kEpsilon) {
        const ScriptEvent& e = events_[next_];
        if (e.verb == ScriptEvent::Verb::Wait) {
            if (!WaitOver(engine, e, frameRealtime)) return;
            // Replaces the shift rather than adding to it, since e.time is the script's own time.
            // A wait at 2 that ends at 5.5 sets 3.5, so a line at 3 is due at 6.5.
            shift_ = frameRealtime - e.time;
            ++next_;
            continue;
        }
        if (e.verb == ScriptEvent::Verb::State) {
            if (onState) onState(e);
            ++next_;
            continue;
        }
        if (onFed) onFed(e, frameRealtime);
        ApplyScriptEvent(engine, events_[next_++]);
    }
}

bool ScriptPlayer::WaitOver(Engine& engine, const ScriptEvent& e, double realtime) {
    const bool met = e.waitFor == ScriptEvent::WaitFor::Scene
                         ? engine.scenes().activeSceneName() == e.name && !engine.scenes().loading()
                         : engine.Find(e.name) != nullptr;
    if (met) return true;
    // The time-out runs from the moment the line fell due, not from the first check: due at 4 with
    // 10 seconds, it ends at the first frame at 14 or later. A value of 0 waits without limit.
    if (e.value > 0 && realtime - (e.time + shift_) >= e.value - Time::kEpsilon) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", e.value);
        engine.log().Warning("script line " + std::to_string(e.line) + ": gave up waiting for " +
                             (e.waitFor == ScriptEvent::WaitFor::Scene ? "scene " : "object ") + e.name + " after " +
                             seconds + " s");
        return true;
    }
    return false;
}

void ApplyScriptEvent(Engine& engine, const ScriptEvent& e) {
    using V = ScriptEvent::Verb;
    Input& input = engine.service<Input>();
    switch (e.verb) {
        case V::Key: input.QueueKey(e.name, e.down); break;
        case V::Axis: input.QueueAxis(e.name, e.value); break;
        case V::Button: input.QueueButton(e.name, e.down); break;
        case V::Touch: {
            // Indexed by touchPhase, which ParseLine keeps to 0, 1 or 2 in this order.
            static constexpr TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
            input.QueueTouch(e.touchId, {e.x, e.y}, phases[e.touchPhase]);
            break;
        }
        // Clicks and operations run in the frame's input phase, after the frame's input is sampled.
        case V::Click:
            // The task runs later, so it holds copies of the name and line instead of a reference
            // to the event. The engine is held by reference and must outlive the task.
            engine.mainThread().Post([&engine, name = e.name, line = e.line] {
                if (!engine.service<UISystem>().Click(name))
                    engine.log().Warning("script line " + std::to_string(line) + ": nothing to click named " + name);
            });
            break;
        case V::Invoke:
            engine.mainThread().Post([&engine, e] {
                if (!engine.InvokeOperation(e.name, e.op, ParseValue(e.arg)))
                    engine.log().Warning("script line " + std::to_string(e.line) + ": no active " + e.name +
                                         " with operation " + e.op);
            });
            break;
        case V::Wait:
        case V::State: break;  // the player's own business (Feed)
        case V::Quit: engine.mainThread().Post([&engine] { engine.application().Quit(); }); break;
    }
}

}  // namespace engine::app
