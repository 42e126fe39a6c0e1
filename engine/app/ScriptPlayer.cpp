#include "engine/app/ScriptPlayer.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace engine::app {

void ScriptPlayer::Feed(Engine& engine, double frameRealtime) {
    while (next_ < events_.size() && events_[next_].time <= frameRealtime + Time::kEpsilon) {
        if (onFed) onFed(events_[next_], frameRealtime);
        ApplyScriptEvent(engine, events_[next_++]);
    }
}

void ApplyScriptEvent(Engine& engine, const ScriptEvent& e) {
    using V = ScriptEvent::Verb;
    Input& input = engine.service<Input>();
    switch (e.verb) {
        case V::Key: input.QueueKey(e.name, e.down); break;
        case V::Axis: input.QueueAxis(e.name, e.value); break;
        case V::Button: input.QueueButton(e.name, e.down); break;
        case V::Touch: {
            static constexpr TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
            input.QueueTouch(e.touchId, {e.x, e.y}, phases[e.touchPhase]);
            break;
        }
        // Clicks and operations run in the frame's input phase, after the frame's input is sampled.
        case V::Click:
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
        case V::Quit: engine.mainThread().Post([&engine] { engine.application().Quit(); }); break;
    }
}

}  // namespace engine::app
