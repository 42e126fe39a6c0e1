#pragma once
// Runs the ironfold executable with arguments and collects its exit status and output.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct RunResult {
    int status = -1;
    std::string out;  // standard output and standard error together
};

RunResult Ironfold(const std::vector<std::string>& args);
// Runs a shell command line (output collected the same way).
RunResult Shell(const std::string& command);
// The start of a command line that runs `exe` (the built game unless told), through the emulator
// when the tests run on another architecture.
std::string Launch(const std::string& exe = IRONFOLD_EXE);
std::string Quote(const std::string& s);
// Writes a script file into dir and returns its path.
std::string WriteScript(const std::string& dir, const std::string& name, const std::string& text);
nlohmann::json ReadJson(const std::string& path);
// Makes `dir`/assets: the game's assets, but the levels folder `levels` (relative to the source
// tree) in place of the game's; returns its path, for --assets-dir.
std::string AssetsWithLevels(const std::string& dir, const std::string& levels);

}  // namespace e2e
