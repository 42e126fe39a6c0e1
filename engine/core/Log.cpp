/*
 * Write passes a line to the echo, the capture or both while holding mutex_; folding repeats
 * touches the echo alone. Readers take the same lock, and entries() returns a copy that stays
 * valid while other threads log. FlushRepeatsLocked needs the lock already held, as std::mutex
 * cannot be taken twice by one thread.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

const char* Log::LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

Log::~Log() { Flush(); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        // Without printedAny_, an empty first info line would match the initial values and pass
        // for a repeat.
        if (printedAny_ && level == lastLevel_ && text == lastText_) {
            ++repeats_;
        } else {
            // Comes before lastLevel_ changes, since the count is printed with the level of the
            // repeated line.
            FlushRepeatsLocked();
            std::FILE* out = echoFile_ ? echoFile_ : stdout;
            std::fprintf(out, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
            std::fflush(out);
            printedAny_ = true;
            lastLevel_ = level;
            lastText_.assign(text);
        }
    }
    if (capture_) entries_.push_back({level, std::string(text)});
}

void Log::Flush() {
    std::lock_guard lock(mutex_);
    FlushRepeatsLocked();
}

void Log::FlushRepeatsLocked() {
    if (repeats_ == 0) return;
    std::FILE* out = echoFile_ ? echoFile_ : stdout;
    std::fprintf(out, "%s: \u2026 repeated %lld times\n", LevelName(lastLevel_), repeats_);
    std::fflush(out);
    // lastText_ stays, so the same line coming after a Flush is counted from 1 again, not printed.
    repeats_ = 0;
}

std::vector<LogEntry> Log::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

bool Log::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
