/*
 * Starts an X server, and separately runs a program to its end, both through posix_spawn with a
 * pipe back from the child. The parent closes its copy of the pipe's write end right after
 * spawning, so a read that returns 0 means the child's side is gone. Start reads the display
 * number from its pipe and hands the process to an Xvfb object, whose destructor stops and reaps
 * it. RunProcess collects output from its pipe and reaps the child itself before returning.
 */
#include "Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace gfxtest {

namespace {

// An empty PATH entry means the current directory, as in a shell. The loop condition is <= so that
// a trailing colon counts as one: for "/usr/bin:" the second pass has start 9, equal to the size,
// and tries "./" plus the program.
std::optional<std::string> FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

// The pointers lead into the strings' own buffers, so the vector must outlive the result and stay
// unchanged while it is used. posix_spawn finds the end of the array by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

std::unique_ptr<Xvfb> Xvfb::Start(std::string* why) {
    auto exe = FindInPath("Xvfb");
    if (!exe) {
        *why = "Xvfb is not installed";
        return nullptr;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        *why = "no pipe";
        return nullptr;
    }
    // -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    std::vector<std::string> args = {
        *exe, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"};
    auto argv = Pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the read end is closed in the child; the write end must stay open under the same
    // number, since -displayfd names it.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        *why = "Xvfb could not be started";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. From here on x owns the process,
    // and an early return stops it.
    std::unique_ptr<Xvfb> x(new Xvfb());
    x->pid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::poll(&p, 1, 200) > 0) {
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            // 0 means that Xvfb closed its end, usually by exiting, so waiting out the deadline
            // would gain nothing.
            if (n <= 0) break;
            number.append(buf, size_t(n));
            // The number may arrive in pieces; the newline marks it as complete.
            if (number.find('\n') != std::string::npos) break;
        }
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        *why = "Xvfb did not start";
        return nullptr;  // the destructor stops it
    }
    x->display_ = ":" + number;
    return x;
}

Xvfb::~Xvfb() {
    // A pid of -1 must never reach kill, which would then signal every process it may.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

ProcessResult RunProcess(const std::vector<std::string>& command,
                         const std::map<std::string, std::optional<std::string>>& env, double timeoutSeconds,
                         const std::function<bool()>& stopWhen) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Names found in env are dropped here and added below, so a changed variable appears once
        // and one set to nullopt not at all.
        if (!env.count(name)) envStrings.push_back(entry);
    }
    for (auto& [name, value] : env)
        if (value) envStrings.push_back(name + "=" + *value);
    std::vector<std::string> args = command;
    auto argv = Pointers(args);
    // Taken only when envStrings is complete, because a later push_back could move the strings.
    auto envp = Pointers(envStrings);

    ProcessResult result;
    int out[2];
    if (::pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    // There is no PATH search, so the first element of command must be a path to the program.
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        // posix_spawn returns the error number itself; errno is not used.
        result.output = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
        return result;
    }
    pollfd p{out[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool killed = false;
    bool stopped = false;
    // The loop ends at the end of the output, not on a signal sent: after SIGTERM or SIGKILL it
    // goes on reading what is left in the pipe.
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        if (stopWhen && !stopped && stopWhen()) {
            ::kill(pid, SIGTERM);
            stopped = true;
        }
        // The poll time-out bounds how long a silent program can delay the two checks above.
        if (::poll(&p, 1, stopWhen ? 20 : 100) > 0) {
            char buf[4096];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            result.output.append(buf, size_t(n));
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal gives -1; one that handles SIGTERM and exits gives its own exit
    // code.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace gfxtest
