/*
 * Turns script text into a time-sorted list of input events, or stops at the first bad line and
 * reports its number and a message. ParseScript drives the work: SplitWords cuts a line into
 * words, ParseNumber reads the leading time, and ParseLine fills one event from the verb and its
 * arguments. SplitWords and ParseLine return an empty optional on success and the error text on
 * failure. Two small functions serve `state` lines: one finds whether a script has them, the other
 * builds a report's path.
 */
#include "engine/app/Script.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <sstream>

namespace engine::app {

namespace {

// Accepts the text only if strtod uses it up to the last character, so "1.5" and "1e3" pass while
// "1.5s" fails. The finite check turns away "inf", "nan" and values too large for a double. `out`
// may be written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseUpDown(const std::string& s, bool& down) {
    if (s == "down") return down = true, true;
    if (s == "up") return down = false, true;
    return false;
}

// Precondition: `w` holds the time and the verb, which ParseScript checks first. The word counts
// below include those two, so a click line with its name has three. On an error `e` may be half
// filled, and the caller drops it.
std::optional<std::string> ParseLine(const std::vector<std::string>& w, ScriptEvent& e) {
    const std::string& verb = w[1];
    auto need = [&](size_t n) { return w.size() == n; };
    double num = 0;
    if (verb == "click") {
        if (!need(3)) return "click takes one object name";
        e.verb = ScriptEvent::Verb::Click;
        e.name = w[2];
    } else if (verb == "invoke") {
        if (w.size() != 3 && w.size() != 4) return "invoke takes Class.Operation and at most one argument";
        auto dot = w[2].find('.');
        // The first dot splits the word and both sides must be non-empty: "Door.Open" gives name
        // "Door" and op "Open", while ".Open" and "Door." are refused.
        if (dot == std::string::npos || dot == 0 || dot + 1 == w[2].size())
            return "invoke needs Class.Operation, got '" + w[2] + "'";
        e.verb = ScriptEvent::Verb::Invoke;
        e.name = w[2].substr(0, dot);
        e.op = w[2].substr(dot + 1);
        if (w.size() == 4) e.arg = w[3];
    } else if (verb == "key" || verb == "button") {
        if (!need(4) || !ParseUpDown(w[3], e.down)) return verb + " takes a name and down or up";
        e.verb = verb == "key" ? ScriptEvent::Verb::Key : ScriptEvent::Verb::Button;
        e.name = w[2];
    } else if (verb == "axis") {
        if (!need(4) || !ParseNumber(w[3], num)) return "axis takes a name and a number";
        e.verb = ScriptEvent::Verb::Axis;
        e.name = w[2];
        e.value = static_cast<float>(num);
    } else if (verb == "touch") {
        if (!need(6)) return "touch takes ID X Y down|move|up";
        double id = 0, x = 0, y = 0;
        // Range and wholeness are checked on the double, before the cast to int further down,
        // which would silently drop a fraction.
        if (!ParseNumber(w[2], id) || id != std::floor(id) || id < 0 || id > 1000) return "touch ID must be a small whole number";
        if (!ParseNumber(w[3], x) || !ParseNumber(w[4], y)) return "touch X and Y must be numbers";
        if (w[5] == "down") e.touchPhase = 0;
        else if (w[5] == "move") e.touchPhase = 1;
        else if (w[5] == "up") e.touchPhase = 2;
        else return "touch phase must be down, move or up";
        e.verb = ScriptEvent::Verb::Touch;
        e.touchId = static_cast<int>(id);
        e.x = static_cast<float>(x);
        e.y = static_cast<float>(y);
    } else if (verb == "wait") {
        if (w.size() != 4 && w.size() != 5) return "wait takes scene or object, a name and at most a time-out";
        if (w[2] == "scene")
            e.waitFor = ScriptEvent::WaitFor::Scene;
        else if (w[2] == "object")
            e.waitFor = ScriptEvent::WaitFor::Object;
        else
            return "wait takes scene or object, got '" + w[2] + "'";
        e.verb = ScriptEvent::Verb::Wait;
        e.name = w[3];
        if (w.size() == 5) {
            // Zero is refused because a value of 0 in the event means no time-out, which is what a
            // wait without this word keeps.
            if (!ParseNumber(w[4], num) || num <= 0) return "a wait's time-out must be a positive number of seconds";
            e.value = static_cast<float>(num);
        }
    } else if (verb == "state") {
        if (!need(3)) return "state takes one label";
        // The label becomes part of a file name: nothing that could leave the report's folder.
        for (char c : w[2])
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
                return "a state label is letters, digits, - and _, got '" + w[2] + "'";
        e.verb = ScriptEvent::Verb::State;
        e.name = w[2];
    } else if (verb == "quit") {
        if (!need(2)) return "quit takes no arguments";
        e.verb = ScriptEvent::Verb::Quit;
    } else {
        return "unknown verb '" + verb + "'";
    }
    return std::nullopt;
}

// Words of a line: runs of non-blank characters, or a double-quoted run that may hold blanks
// ("Mouse ScrollWheel"). `#` outside quotes starts a comment.
std::optional<std::string> SplitWords(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '#') break;
        // These are the blanks isspace knows in the C locale, less the newline that getline has
        // removed. They must be skipped here: the unquoted branch would take no character from a
        // blank, and the loop would not advance.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return "a quoted name has no closing quote";
            word = line.substr(i + 1, close - i - 1);
            if (word.empty()) return "a quoted name is empty";
            i = close + 1;
            if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#')
                return "a quoted name must be followed by a blank";
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#')
                word.push_back(line[i++]);
        }
        words.push_back(std::move(word));
    }
    return std::nullopt;
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
    ParsedScript out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNo;
        // Editors that write a byte-order mark put it before the first line.
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        std::vector<std::string> w;
        if (auto err = SplitWords(raw, w)) {
            out.error = ScriptError{lineNo, *err};
            return out;
        }
        if (w.empty()) continue;
        ScriptEvent e;
        e.line = lineNo;
        if (!ParseNumber(w[0], e.time) || e.time < 0) {
            out.error = ScriptError{lineNo, "expected a time in seconds, got '" + w[0] + "'"};
            return out;
        }
        if (w.size() < 2) {
            out.error = ScriptError{lineNo, "missing verb"};
            return out;
        }
        if (auto err = ParseLine(w, e)) {
            out.error = ScriptError{lineNo, *err};
            return out;
        }
        out.events.push_back(std::move(e));
    }
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return out;
}

bool WritesStates(const std::vector<ScriptEvent>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const ScriptEvent& e) { return e.verb == ScriptEvent::Verb::State; });
}

std::string StatePathFor(const std::string& stateOut, const std::string& label) {
    const size_t slash = stateOut.find_last_of('/');
    const size_t dot = stateOut.find_last_of('.');
    // A dot counts only after the last slash, and not directly after it: with label "menu",
    // "out/run.json" gives "out/run-menu.json", while "out.d/run" and "out/.run" just get "-menu"
    // at the end.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExtension) return stateOut + "-" + label;
    return stateOut.substr(0, dot) + "-" + label + stateOut.substr(dot);
}

}  // namespace engine::app
