/*
 * File helpers over the platform layer, sharing one flag, inBackground, which decides whether Save
 * writes before it returns or hands the data over for later. A write handed over may still be
 * under way, so Exists and Delete first wait for those of their path. WriteAtomic ignores the
 * flag.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <cstring>
#include <atomic>
#include <filesystem>

#include "engine/platform/Durable.h"
#include "engine/platform/LaterWrites.h"

namespace engine::files {

namespace fs = std::filesystem;

std::optional<std::string> ReadAll(const std::string& path) {
    platform::FileRead r = platform::ReadFile(path);
    if (r.status != platform::FileRead::Status::Ok) return std::nullopt;
    return std::move(r.data);
}

bool WriteAtomic(const std::string& path, std::string_view data, std::string* error) {
    return platform::WriteFileDurably(path, data, error);
}

namespace {
std::atomic<bool> inBackground{false};
}  // namespace

bool Save(const std::string& path, std::string data, std::string* error,
          std::function<void(const std::string& error)> lateFailure) {
    if (!inBackground) return platform::WriteFileDurably(path, data, error);
    platform::WriteFileDurablyLater(path, std::move(data), std::move(lateFailure));
    return true;
}

void SetSavingInBackground(bool on) {
    inBackground = on;
    // The flag is cleared first, so a Save that reads it from here on writes directly and adds
    // nothing to wait for.
    if (!on) platform::WaitForAllWrites();
}

bool SavingInBackground() { return inBackground; }

bool Exists(const std::string& path) {
    platform::WaitForWritesOf(path);
    std::error_code ec;
    // A folder at this path, or a path that cannot be checked, gives false.
    return fs::is_regular_file(path, ec);
}

bool Delete(const std::string& path, std::string* error) {
    platform::WaitForWritesOf(path);  // or the write would bring it back
    std::error_code ec;
    fs::remove(path, ec);
    // Removing a file that is not there sets no error, so that counts as success.
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

bool EnsureDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec && !fs::is_directory(path)) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // An absolute `name` replaces `dir` instead of being appended.
    return (fs::path(dir) / name).string();
}

}  // namespace engine::files
