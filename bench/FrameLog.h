#pragma once
// The game's frame log (--frame-log), one line a frame: "FRAME MILLISECONDS SCENE", and from
// builds that hold a draw back until its shader is ready, a fourth field "held=N" (the draws held
// back that frame). A line without it held nothing back.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct LoggedFrame {
    long number = 0;
    double ms = 0;
    std::string scene;
    long held = 0;  // draws held back waiting for their shader
};

// One frame from a line; false for a line that is not one (a torn last line, say).
inline bool ParseFrameLine(const std::string& line, LoggedFrame& f) {
    std::istringstream in(line);
    LoggedFrame parsed;
    if (!(in >> parsed.number >> parsed.ms >> parsed.scene)) return false;
    std::string field;
    while (in >> field)
        if (field.rfind("held=", 0) == 0 && !(std::istringstream(field.substr(5)) >> parsed.held)) return false;
    f = parsed;
    return true;
}

inline std::vector<LoggedFrame> ReadFrameLog(const std::string& path) {
    std::vector<LoggedFrame> frames;
    std::ifstream in(path);
    std::string line;
    LoggedFrame f;
    while (std::getline(in, line))
        if (ParseFrameLine(line, f)) frames.push_back(f);
    return frames;
}

}  // namespace bench
