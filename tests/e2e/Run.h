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
// Writes a script file into dir and returns its path.
std::string WriteScript(const std::string& dir, const std::string& name, const std::string& text);
nlohmann::json ReadJson(const std::string& path);

}  // namespace e2e
