#pragma once
// The engine's log: standard output ("info: TEXT", one line each) and an in-memory capture that
// tests read.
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

    void set_echo(bool on) { echo_ = on; }  // to standard output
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
    bool echo_ = true;
    bool capture_ = true;
};

}  // namespace engine
