#pragma once
// File calls that pass through to the operating system but fail one chosen call: the Nth file call
// of any kind, counted from when the fault is armed, fails with the chosen errno. With a path
// filter only calls on paths containing it (and on descriptors opened from them) count.
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileCalls.h"

namespace faulttest {

class FaultyCalls : public engine::platform::FileCalls {
public:
    // Fail call number `n` (1-based) from now on with `error`; 0 counts without failing.
    void Arm(int n, int error) {
        calls_ = 0;
        failAt_ = n;
        errno_ = error;
        failed_.clear();
        names_.clear();
    }
    void FilterPaths(std::string part) { filter_ = std::move(part); }
    int calls() const { return calls_; }
    // The name of the call that was failed, empty when none was.
    const std::string& failed() const { return failed_; }
    const std::vector<std::string>& names() const { return names_; }

    int Open(const char* p, int f, int m) override {
        if (HitPath("open", p)) return -1;
        return Track(p, FileCalls::Open(p, f, m));
    }
    int CreateTemp(char* t) override {
        if (HitPath("open temporary", t)) return -1;
        return Track(t, FileCalls::CreateTemp(t));
    }
    ssize_t Read(int fd, void* b, size_t n) override { return HitFd("read", fd) ? -1 : FileCalls::Read(fd, b, n); }
    ssize_t Write(int fd, const void* b, size_t n) override {
        return HitFd("write", fd) ? -1 : FileCalls::Write(fd, b, n);
    }
    int Fstat(int fd, struct stat* st) override { return HitFd("fstat", fd) ? -1 : FileCalls::Fstat(fd, st); }
    int Fchmod(int fd, mode_t m) override { return HitFd("fchmod", fd) ? -1 : FileCalls::Fchmod(fd, m); }
    int Fsync(int fd) override { return HitFd("fsync", fd) ? -1 : FileCalls::Fsync(fd); }
    int Close(int fd) override {
        bool fail = HitFd("close", fd);
        fds_.erase(fd);
        // A failed close still releases the descriptor, as on Linux.
        int r = FileCalls::Close(fd);
        if (fail) {
            errno = errno_;
            return -1;
        }
        return r;
    }
    int Rename(const char* a, const char* b) override {
        return HitPath("rename", std::string(a) + " " + b) ? -1 : FileCalls::Rename(a, b);
    }
    int Unlink(const char* p) override { return HitPath("unlink", p) ? -1 : FileCalls::Unlink(p); }

private:
    bool HitPath(const char* name, const std::string& path) {
        if (!filter_.empty() && path.find(filter_) == std::string::npos) return false;
        return Hit(name);
    }
    bool HitFd(const char* name, int fd) {
        if (!filter_.empty() && !fds_.count(fd)) return false;
        return Hit(name);
    }
    int Track(const std::string& path, int fd) {
        if (fd >= 0 && (filter_.empty() || path.find(filter_) != std::string::npos)) fds_.insert(fd);
        return fd;
    }
    bool Hit(const char* name) {
        ++calls_;
        names_.push_back(name);
        if (calls_ != failAt_) return false;
        failed_ = name;
        errno = errno_;
        return true;
    }

    int calls_ = 0;
    int failAt_ = 0;
    int errno_ = EIO;
    std::string failed_;
    std::string filter_;
    std::set<int> fds_;
    std::vector<std::string> names_;
};

// Installs a call table for the length of a scope.
class ScopedCalls {
public:
    explicit ScopedCalls(engine::platform::FileCalls* calls) : previous_(engine::platform::SetFileCalls(calls)) {}
    ~ScopedCalls() { engine::platform::SetFileCalls(previous_); }
    ScopedCalls(const ScopedCalls&) = delete;
    ScopedCalls& operator=(const ScopedCalls&) = delete;

private:
    engine::platform::FileCalls* previous_;
};

}  // namespace faulttest
