#pragma once
// A private X server (Xvfb with Mesa's software GL) for the length of a test, on a display
// number it picks itself, and a way to run a program with a given environment.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfxtest {

class Xvfb {
public:
    // Null (with the reason) when Xvfb is not installed or does not start.
    static std::unique_ptr<Xvfb> Start(std::string* why);
    ~Xvfb();
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    Xvfb() = default;
    int pid_ = -1;
    std::string display_;
};

struct ProcessResult {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs `argv` with the current environment changed by `env` (a value of nullopt removes the name).
// `stopWhen`, if given, is asked about every 20 ms while the program runs; once it says true the
// program is asked to end (SIGTERM: a windowed game quits as if its window were closed). Past the
// time-out it is killed.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::optional<std::string>>& env, double timeoutSeconds = 60,
                         const std::function<bool()>& stopWhen = {});

}  // namespace gfxtest
