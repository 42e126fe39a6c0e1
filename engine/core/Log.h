#pragma once
// The engine's log: standard output ("info: TEXT", one line each) and an in-memory capture that
// tests read. On standard output a line that repeats the one before it (same level and text) is
// not printed again; the run of repeats is folded into one "LEVEL: … repeated N times" line when a
// different line comes or the log ends, so a warning raised every frame cannot flood the output.
// The capture keeps every line.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void set_echo(bool on) { echo_ = on; }  // to standard output
    void set_echo_file(std::FILE* file) { echoFile_ = file; }  // instead of standard output
    // Prints the folded count of a run of repeats now.
    void Flush();
    void set_capture(bool on) { capture_ = on; }
    std::vector<LogEntry> entries() const;
    void Clear();
    // Whether a captured line of that level contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;

    static const char* LevelName(LogLevel l);

private:
    mutable std::mutex mutex_;  // clients may log from their own threads
    std::vector<LogEntry> entries_;
    void FlushRepeatsLocked();

    bool echo_ = true;
    bool capture_ = true;
    std::FILE* echoFile_ = nullptr;
    // The last line printed, and how many times it came again since.
    bool printedAny_ = false;
    LogLevel lastLevel_ = LogLevel::Info;
    std::string lastText_;
    long long repeats_ = 0;
};

}  // namespace engine
