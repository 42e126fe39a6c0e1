/*
 * Turns input changes and widget clicks into timed script lines while a session runs. Open creates
 * the file, Attach hooks observers into Input and UISystem, and Finish unhooks them and closes the
 * file. The observers and Scripted go through WriteNamed, which turns the name into a script word,
 * and then Write, which adds the time and flushes. A failed write is remembered in failed_ and
 * decides the result of Finish.
 */
#include "engine/app/Recorder.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/app/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace engine::app {

bool Recorder::Open(const std::string& path, const std::string& heading, std::string* error) {
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    path_ = path;
    std::string text;
    size_t start = 0;
    // Each heading line gets its own "# ", or a later one would be read as script. The <= lets an
    // empty heading still give one "# " line; "a\nb" gives "# a" and "# b", then start is 4 and
    // the loop ends.
    while (start <= heading.size()) {
        size_t end = heading.find('\n', start);
        if (end == std::string::npos) end = heading.size();
        text += "# " + heading.substr(start, end - start) + "\n";
        start = end + 1;
    }
    std::fputs(text.c_str(), file_.get());
    std::fflush(file_.get());
    return true;
}

std::string Recorder::FormatTime(double seconds) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string Recorder::FormatValue(float value) {
    // The script reads a double and narrows it; the float's shortest text nearly always comes
    // back as the same float, and where it would not, the double's exact text does.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, end);
    if (ec == std::errc() && static_cast<float>(std::strtod(text.c_str(), nullptr)) == value) return text;
    auto [end2, ec2] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value));
    return ec2 == std::errc() ? std::string(buf, end2) : std::string("0");
}

std::string Recorder::Word(const std::string& name) {
    if (name.empty() || name.find_first_of("\"\n\r") != std::string::npos) return {};
    // Quotes keep a name with blanks or # together as one word: Left Stick becomes "Left Stick",
    // quotes included.
    if (name.find_first_of(" \t\v\f#") != std::string::npos) return "\"" + name + "\"";
    return name;
}

void Recorder::Write(double time, const std::string& rest) {
    if (!file_) return;
    const std::string line = FormatTime(time) + " " + rest + "\n";
    if (std::fputs(line.c_str(), file_.get()) < 0 || std::fflush(file_.get()) != 0) {
        // Logged for the first failure only, so a full disk does not fill the log with one error
        // per input change.
        if (!failed_ && engine_) engine_->log().Error("Recording " + path_ + ": a line could not be written");
        failed_ = true;
    }
}

void Recorder::WriteNamed(double time, const std::string& verb, const std::string& name, const std::string& tail) {
    // The tail is appended as it stands, so callers start it with a space: "axis", "Left Stick"
    // and " 0.25" at 1.5 give 1.5 axis "Left Stick" 0.25.
    const std::string word = Word(name);
    if (word.empty()) {
        if (engine_) engine_->log().Warning("Recording: " + verb + " '" + name + "' has a name a script cannot hold; left out");
        return;
    }
    Write(time, verb + " " + word + tail);
}

void Recorder::Attach(Engine& engine) {
    engine_ = &engine;
    // The observers hold this recorder and the engine by reference, so both must stay alive and in
    // place until Finish removes them.
    engine.service<Input>().set_changeObserver([this, &engine](const Input::Change& c) {
        const double now = engine.time().realtimeSinceStartup();
        switch (c.kind) {
            case Input::Change::Kind::Key: WriteNamed(now, "key", c.name, c.down ? " down" : " up"); break;
            case Input::Change::Kind::Button: WriteNamed(now, "button", c.name, c.down ? " down" : " up"); break;
            case Input::Change::Kind::Axis: WriteNamed(now, "axis", c.name, " " + FormatValue(c.value)); break;
        }
    });
    engine.service<UISystem>().set_clickObserver([this, &engine](Selectable& s) {
        WriteNamed(engine.time().realtimeSinceStartup(), "click", s.gameObject()->name, "");
    });
}

void Recorder::Scripted(const ScriptEvent& e, double frameRealtime) {
    // Other scripted events reach the observers set in Attach; writing them here as well would
    // replay them twice.
    if (e.verb != ScriptEvent::Verb::Invoke) return;
    std::string tail;
    if (!e.arg.empty()) {
        const std::string arg = Word(e.arg);
        // Without its argument the line would replay a different call, so the whole line is left
        // out.
        if (arg.empty()) return;
        tail = " " + arg;
    }
    WriteNamed(frameRealtime, "invoke", e.name + "." + e.op, tail);
}

bool Recorder::Finish(Engine& engine) {
    if (!file_) return true;
    // Listening stops first, so no input line can follow the closing quit.
    engine.service<Input>().set_changeObserver(nullptr);
    engine.service<UISystem>().set_clickObserver(nullptr);
    Write(engine.time().realtimeSinceStartup(), "quit");
    // Released from the pointer so that the result of fclose can be checked; buffered data may
    // fail to reach the disk as late as this.
    const bool closed = std::fclose(file_.release()) == 0;
    const bool ok = !failed_ && closed;
    if (!ok) engine.log().Error("Recording " + path_ + " could not be completed");
    engine_ = nullptr;
    return ok;
}

}  // namespace engine::app
