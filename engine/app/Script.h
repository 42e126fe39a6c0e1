#pragma once
// Scripted input for headless and windowed runs. One event a line: `TIME VERB ARGS`, TIME in
// seconds of real time since start, `#` starts a comment. A name with blanks is written in double
// quotes (axis "Mouse ScrollWheel" 1); a UTF-8 byte-order mark before the first line is skipped.
//   click OBJECT                     press the UI button or toggle of that name
//   invoke Class.Operation [ARG]     call a registered operation on the first active behaviour
//   key NAME down|up                 keyboard
//   axis NAME VALUE                  virtual axis
//   button NAME down|up              virtual button
//   touch ID X Y down|move|up        touch in screen pixels, origin bottom left
//   wait scene NAME [SECONDS]        hold the lines after it until that scene is loaded and active
//   wait object NAME [SECONDS]       ... until an active object of that name exists
//   state LABEL                      write the state report as it stands now beside --state-out's
//                                    file, its name with -LABEL added (state.json: state-LABEL.json)
//   quit
// A wait makes the script reliable where loading takes real time (windowed and offscreen runs):
// the lines after it keep their times relative to the wait's line, counted from the moment its
// condition held. With SECONDS, a wait that is not over by then is given up with a warning.
#include <optional>
#include <string>
#include <vector>

namespace engine::app {

struct ScriptEvent {
    enum class Verb { Click, Invoke, Key, Axis, Button, Touch, Wait, State, Quit };
    enum class WaitFor { Scene, Object };
    double time = 0;
    Verb verb = Verb::Quit;
    int line = 0;
    std::string name;      // object, Class, key, axis or button name; state: the label
    std::string op;        // invoke: the operation
    std::string arg;       // invoke: the argument text, may be empty
    bool down = false;     // key, button
    float value = 0;       // axis; wait: the time-out, 0 for none
    WaitFor waitFor = WaitFor::Scene;
    int touchId = 0;
    float x = 0, y = 0;
    int touchPhase = 0;    // 0 down, 1 move, 2 up
};

struct ScriptError {
    int line;
    std::string message;
};

// Events in file order, stably sorted by time; on error the first bad line.
struct ParsedScript {
    std::vector<ScriptEvent> events;
    std::optional<ScriptError> error;
};

ParsedScript ParseScript(const std::string& text);

// Whether a script has `state` lines (they need a state report to write beside).
bool WritesStates(const std::vector<ScriptEvent>& events);

// The file a `state LABEL` line writes, given the --state-out path: the label added to the file's
// name before its extension, in the same folder.
std::string StatePathFor(const std::string& stateOut, const std::string& label);

}  // namespace engine::app
