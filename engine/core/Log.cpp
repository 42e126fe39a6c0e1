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

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::fprintf(stdout, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
    if (capture_) entries_.push_back({level, std::string(text)});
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
