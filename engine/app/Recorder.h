#pragma once
// --record FILE: writes what the player does as lines of the --script format, so a session can
// be played again (`--headless --script FILE` with the same --scene, --level, --robot and data
// folder). Kept: keys, the virtual part of the named axes, virtual buttons, clicks on clickable
// widgets by object name, and a script's own `invoke` lines. Left out: pointer and finger
// positions (they depend on the screen; what they did to the widgets is kept instead).
//
// Each line carries the real time of the frame in which the game first saw the change, written
// so that it reads back as the very same number; a replay hands it to that frame again. The last
// line is a `quit` at the final frame's time, so the replay also ends where the session ended.
// Lines go to the file as they happen, so a session that dies still leaves its input behind.
#include <cstdio>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace engine::app {

struct ScriptEvent;

class Recorder {
public:
    // Creates (or empties) the file and writes a heading comment; false with a reason when it
    // cannot be written.
    bool Open(const std::string& path, const std::string& heading, std::string* error);
    bool open() const { return file_ != nullptr; }

    // Starts listening to the engine's input and UI.
    void Attach(Engine& engine);
    // A scripted event at the real time of the frame that will run it: `invoke` lines are kept
    // as they are; everything else shows up through the input and the UI.
    void Scripted(const ScriptEvent& e, double frameRealtime);
    // Writes the closing `quit`, stops listening and closes the file; false when a line could
    // not be written.
    bool Finish(Engine& engine);

    // How numbers and names are written: the shortest text that reads back exactly.
    static std::string FormatTime(double seconds);
    static std::string FormatValue(float value);
    // The name as one script word (in double quotes when it holds blanks); empty when no script
    // word can hold it (a double quote or a line break in it).
    static std::string Word(const std::string& name);

private:
    void Write(double time, const std::string& rest);
    void WriteNamed(double time, const std::string& verb, const std::string& name, const std::string& tail);

    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    std::string path_;
    Engine* engine_ = nullptr;
    bool failed_ = false;
};

}  // namespace engine::app
