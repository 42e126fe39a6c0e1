#pragma once
// Plays a parsed script into an engine: before each frame, the events due by that frame's real
// time are handed over, so the frame samples them in its input phase. A due `wait` holds the
// events after it until its condition holds (or its time-out passes); from then on their times
// count from that moment.
#include <functional>
#include <vector>

#include "engine/app/Script.h"

namespace engine {
class Engine;
}

namespace engine::app {

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

    // Queues every event whose time is at most `frameRealtime` (the real time the coming frame
    // will have).
    void Feed(Engine& engine, double frameRealtime);
    bool finished() const { return next_ >= events_.size(); }
    // Told of each event as it is handed over, with the frame's real time (for --record; a wait
    // is not handed over: the times recorded already hold what it waited).
    std::function<void(const ScriptEvent&, double frameRealtime)> onFed;
    // Writes the state report for a `state` line, as the frames before it left the game.
    std::function<void(const ScriptEvent&)> onState;

private:
    // Whether a due wait may end now, at `realtime`.
    bool WaitOver(Engine& engine, const ScriptEvent& wait, double realtime);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    double shift_ = 0;  // seconds the waits so far have added to every later line
};

// Hands one event to the engine's input, UI or operations.
void ApplyScriptEvent(Engine& engine, const ScriptEvent& e);

}  // namespace engine::app
