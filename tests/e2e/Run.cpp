/*
 * Builds shell command lines for the game, runs them through popen and returns exit status and
 * output. Arguments are quoted one by one, while the emulator prefix stays unquoted so that the
 * shell can split it into words. The other helpers prepare input files and read reports back.
 */
#include "Run.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace e2e {

std::string Quote(const std::string& s) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: a'b becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Launch(const std::string& exe) {
    const std::string emulator = IRONFOLD_EMULATOR;
    return emulator.empty() ? Quote(exe) : emulator + " " + Quote(exe);
}

RunResult Ironfold(const std::vector<std::string>& args) {
    std::string cmd = Launch();
    for (auto& a : args) cmd += " " + Quote(a);
    return Shell(cmd);
}

RunResult Shell(const std::string& command) {
    const std::string cmd = command + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    // pclose returns a wait status; a shell ended by a signal gives -1, like a failed popen.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string WriteScript(const std::string& dir, const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // Without exceptions, missing or malformed text gives a discarded value, for which is_object()
    // is false.
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

std::string AssetsWithLevels(const std::string& dir, const std::string& levels) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(dir) / "assets";
    fs::create_directories(assets);
    // "levels" is skipped to leave its name free for the link below.
    for (const auto& entry : fs::directory_iterator(IRONFOLD_ASSETS_DIR))
        if (entry.path().filename() != "levels") fs::create_symlink(entry.path(), assets / entry.path().filename());
    fs::create_directory_symlink(fs::path(IRONFOLD_SOURCE_DIR) / levels, assets / "levels");
    return assets.string();
}

}  // namespace e2e
